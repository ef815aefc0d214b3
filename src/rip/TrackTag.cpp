#include "TrackTag.h"

#include "ID3v2.h"

namespace arl::rip {

// The tag's texts are UTF-8, as the disc information holds them; the tag writer keeps Latin-1
// texts as ISO-8859-1 and writes any other text as UTF-16.
std::vector<uint8_t> MakeTrackTag(const DiscInfo& disc, int track) {
  TID3v2 tag;
  if (track >= 1 && static_cast<std::size_t>(track) <= disc.titles.size())
    tag.SetTitle(disc.titles[static_cast<std::size_t>(track - 1)]);
  tag.SetArtist(disc.artist);
  tag.SetAlbum(disc.album);
  tag.SetTrack(static_cast<uint8_t>(track > 0 && track < 256 ? track : 0));
  tag.SetYear(disc.year);
  tag.SetGenre(disc.genre);
  std::vector<uint8_t> block = BuildId3ChunkData(tag);
  if (block.size() < kId3v2TagSize) block.resize(kId3v2TagSize, 0);
  return block;
}

}  // namespace arl::rip
