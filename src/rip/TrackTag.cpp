#include "TrackTag.h"

#include <QString>

#include "ID3v2.h"

namespace arl::rip {

namespace {

std::string Latin1(const std::string& utf8) { return QString::fromStdString(utf8).toLatin1().toStdString(); }

}  // namespace

std::vector<uint8_t> MakeTrackTag(const DiscInfo& disc, int track) {
  TID3v2 tag;
  if (track >= 1 && static_cast<std::size_t>(track) <= disc.titles.size())
    tag.SetTitle(Latin1(disc.titles[static_cast<std::size_t>(track - 1)]));
  tag.SetArtist(Latin1(disc.artist));
  tag.SetAlbum(Latin1(disc.album));
  tag.SetTrack(static_cast<uint8_t>(track > 0 && track < 256 ? track : 0));
  tag.SetYear(Latin1(disc.year));
  tag.SetGenre(Latin1(disc.genre));
  std::vector<uint8_t> block = BuildId3ChunkData(tag);
  if (block.size() < kId3v2TagSize) block.resize(kId3v2TagSize, 0);
  return block;
}

}  // namespace arl::rip
