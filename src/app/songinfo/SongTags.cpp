/*
 * Reads and writes a file's tag objects by file type, treating MP3 as one case and everything else
 * as WAV, and maps writer codes to boxes. Reading keeps at most one object. Writing stores
 * whichever object is present, ID3v2 first, and returns kOk when there is none.
 */
#include "SongTags.h"

#include "ErrorMessage.h"
#include "ResultCodes.h"

namespace arl {

SongTags ReadMp3SongTags(const std::string& mp3Path) {
  SongTags tags;
  auto v2 = std::make_unique<TID3v2>();
  // A file with both tags yields only its ID3v2 object; ID3v1 is read only when ID3v2 is missing
  // or unreadable.
  if (v2->ReadFromFile(mp3Path) && v2->Exists) {
    tags.id3v2 = std::move(v2);
    return tags;
  }
  auto v1 = std::make_unique<TID3v1>();
  if (v1->ReadFromFile(mp3Path) && v1->Exists) tags.id3v1 = std::move(v1);
  return tags;
}

SongTags ReadWaveSongTags(const std::string& wavPath) {
  SongTags tags;
  auto v2 = std::make_unique<TID3v2>();
  if (ReadId3Chunk(wavPath, *v2) == 0) tags.id3v2 = std::move(v2);
  return tags;
}

SongTags ReadSongTags(const std::string& path, int fileType) {
  return fileType == kSongFileMp3 ? ReadMp3SongTags(path) : ReadWaveSongTags(path);
}

int WriteMp3SongTags(const std::string& mp3Path, const SongTags& tags) {
  if (tags.id3v2) return tags.id3v2->SaveToFile(mp3Path) ? kOk : kSongTagNotSaved;
  if (tags.id3v1) return tags.id3v1->SaveToFile(mp3Path) ? kOk : kSongTagNotSaved;
  return kOk;
}

int WriteWaveSongTags(const std::string& wavPath, SongTags& tags) {
  // The WAV chunk takes only ID3v2, so an ID3v1 object is converted and replaced, which changes
  // the caller's tags.
  if (!tags.id3v2 && tags.id3v1) {
    tags.id3v2 = std::make_unique<TID3v2>(Id3v2FromId3v1(*tags.id3v1));
    tags.id3v1.reset();
  }
  if (!tags.id3v2) return kOk;
  return WriteId3Chunk(wavPath, BuildId3ChunkData(*tags.id3v2));
}

int WriteSongTags(const std::string& path, int fileType, SongTags& tags) {
  return fileType == kSongFileMp3 ? WriteMp3SongTags(path, tags) : WriteWaveSongTags(path, tags);
}

void ShowSongTagError(int code) {
  if (code == kOk || code == kCancelled) return;
  if (code == kSongTagNotSaved) {
    ShowText(kSongTagNotSavedText, kAppTitle, PromptIcon::Error);
    return;
  }
  ShowErrorMessage(code);
}

}  // namespace arl
