/*
 * Moves song information from a burn entry into the WAV files made from it. ReadEntryTags picks
 * the reader by file kind, and CarryEntryTags copies the tags into a WAV's "id3 " chunk unless
 * that WAV already has one.
 */
#include "BurnTags.h"

#include "ID3v1.h"
#include "ProgramLibrary.h"
#include "VTWmaTags.h"

namespace arl {
namespace {

ProgramLibrary& WmaTags() {
  // The library object is built on its first use and is shared by every later call, so
  // SetWmaTagsFolder must run before the first Load.
  static ProgramLibrary library("VTWmaTags", {"VTWmaReadTags"});
  return library;
}

bool ReadWmaTags(const std::string& path, TID3v2& tag) {
  if (!WmaTags().Load()) return false;
  const auto read = WmaTags().Function<PFN_VTWmaReadTags>("VTWmaReadTags");
  VTWmaTagTexts texts;
  if (read(path.c_str(), &texts) != 1) return false;
  // A read that succeeds but has no title, artist or album counts as having no tags.
  if (texts.title[0] == '\0' && texts.artist[0] == '\0' && texts.album[0] == '\0') return false;
  tag.SetTitle(texts.title);
  tag.SetArtist(texts.artist);
  tag.SetAlbum(texts.album);
  return true;
}

}  // namespace

void SetWmaTagsFolder(const std::string& folder) { WmaTags().SetFolder(folder); }

bool ReadEntryTags(const std::string& path, BurnFileKind kind, TID3v2& tag) {
  // The tag is cleared first, so information from an earlier file never carries over.
  tag.Reset();
  switch (kind) {
    case BurnFileKind::Wav:
      return ReadId3Chunk(path, tag) == 0;
    case BurnFileKind::Mp3: {
      // An ID3v2 tag takes priority. An ID3v1 tag is converted only when no v2 tag exists.
      if (tag.ReadFromFile(path) && tag.Exists) return true;
      TID3v1 v1;
      if (!v1.ReadFromFile(path) || !v1.Exists) return false;
      tag = Id3v2FromId3v1(v1);
      return true;
    }
    case BurnFileKind::Wma:
      return ReadWmaTags(path, tag);
  }
  return false;
}

void CarryEntryTags(const std::string& source, BurnFileKind kind, const std::string& prepared) {
  TID3v2 tag;
  // A prepared file that already has its own chunk keeps it. This happens, for example, when it
  // was normalised from a decode that had tags carried into it.
  if (ReadEntryTags(prepared, BurnFileKind::Wav, tag)) return;
  if (!ReadEntryTags(source, kind, tag)) return;
  (void)WriteId3Chunk(prepared, BuildId3ChunkData(tag));
}

}  // namespace arl
