// Fuzz target: the ID3v1 reader, and a save + read back on the same file.
#include "FuzzFile.h"
#include "ID3v1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace arl;
  formatsfuzz::CleanUpAtExit();
  const std::string path = formatsfuzz::WriteInput("in.mp3", data, size);
  TID3v1 tag;
  const bool read = tag.ReadFromFile(path);
  // Reading must succeed exactly when the input holds at least 128 bytes, whatever those bytes
  // are.
  if (read != (size >= 128)) formatsfuzz::Fail("read result does not follow the file size");
  if (!read) return 0;
  if (tag.Title.size() > 30 || tag.Comment.size() > 30 || tag.Year.size() > 4) formatsfuzz::Fail("field too long");
  // Called only to exercise the genre lookup on whatever genre id was read; the result is dropped.
  tag.GetGenre();
  TID3v1 edited = tag;
  edited.SetTitle(tag.Title + " x");
  if (!edited.SaveToFile(path)) formatsfuzz::Fail("save failed");
  TID3v1 back;
  if (!back.ReadFromFile(path) || !back.Exists) formatsfuzz::Fail("saved tag not found");
  // The read-back is compared with `edited`, not `tag`, so whatever SetTitle keeps of the
  // lengthened title must survive the save.
  if (back.Title != edited.Title || back.Artist != edited.Artist || back.GenreID != edited.GenreID)
    formatsfuzz::Fail("saved tag reads back differently");
  return 0;
}
