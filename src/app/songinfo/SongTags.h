// The song information an open file carries (its ID3v2 and ID3v1 tag objects) and how the editor
// reads it when a file is opened and writes it when a file is saved. No widgets, no boxes: the
// writers return codes and the caller shows them with ShowSongTagError.
#pragma once

#include <memory>
#include <string>

#include "ID3v1.h"
#include "ID3v2.h"

namespace arl {

// File types of an open file.
inline constexpr int kSongFileWav = 1;
inline constexpr int kSongFileMp3 = 2;

// The tag objects of one open file: either, both or none. The dialog edits the ID3v2 object when
// there is one, else the ID3v1 object, and creates an ID3v2 object when there is none.
struct SongTags {
  std::unique_ptr<TID3v2> id3v2;
  std::unique_ptr<TID3v1> id3v1;

  bool empty() const { return !id3v2 && !id3v1; }
  void Clear() {
    id3v2.reset();
    id3v1.reset();
  }
};

// ---- Reading (opening a file, adopting a file) -------------------------------------------
// An MP3 file: its ID3v2 tag; when it has none, its ID3v1 tag; when that is absent too, nothing.
SongTags ReadMp3SongTags(const std::string& mp3Path);
// A WAV file: the tag of its "id3 " chunk; nothing when the chunk is missing or unreadable (the
// 481 case is "no song information" and is never shown).
SongTags ReadWaveSongTags(const std::string& wavPath);
// By file type (kSongFileMp3 or kSongFileWav).
SongTags ReadSongTags(const std::string& path, int fileType);

// ---- Writing (saving a file) ---------------------------------------------------------------
// Codes: 0 written or nothing to write; 480 the WAV file's "id3 " chunk could not be written
// (message 480); kSongTagNotSaved the MP3 file is missing or its tag could not be written (not a
// message number: ShowSongTagError shows "Can not save tag to the file!").
inline constexpr int kSongTagNotSaved = -1;

// Writes the ID3v2 tag into an MP3 file, or the ID3v1 tag when the file holds only that.
int WriteMp3SongTags(const std::string& mp3Path, const SongTags& tags);
// Writes the song information as the WAV file's "id3 " chunk. An ID3v1 object is first turned
// into an ID3v2 object (title, artist, album, year, comment, genre name, track) and freed.
int WriteWaveSongTags(const std::string& wavPath, SongTags& tags);
// By file type: the song-information-only save of an unchanged file.
int WriteSongTags(const std::string& path, int fileType, SongTags& tags);

// Shows the box for a non-zero writer code (nothing for 0 or 129).
void ShowSongTagError(int code);
inline constexpr const char* kSongTagNotSavedText = "Can not save tag to the file!";

}  // namespace arl
