#include "BurnTags.h"

#include "ID3v1.h"

namespace arl {

bool ReadEntryTags(const std::string& path, BurnFileKind kind, TID3v2& tag) {
  tag.Reset();
  switch (kind) {
    case BurnFileKind::Wav:
      return ReadId3Chunk(path, tag) == 0;
    case BurnFileKind::Mp3: {
      if (tag.ReadFromFile(path) && tag.Exists) return true;
      TID3v1 v1;
      if (!v1.ReadFromFile(path) || !v1.Exists) return false;
      tag = Id3v2FromId3v1(v1);
      return true;
    }
    case BurnFileKind::Wma:
      break;
  }
  return false;
}

void CarryEntryTags(const std::string& source, BurnFileKind kind, const std::string& prepared) {
  TID3v2 tag;
  if (ReadEntryTags(prepared, BurnFileKind::Wav, tag)) return;
  if (!ReadEntryTags(source, kind, tag)) return;
  (void)WriteId3Chunk(prepared, BuildId3ChunkData(tag));
}

}  // namespace arl
