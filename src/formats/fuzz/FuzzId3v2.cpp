// Fuzz target: the ID3v2 reader (file and buffer), then a save and read back of the same fields.
#include <cstring>

#include "FuzzFile.h"
#include "ID3v2.h"

namespace {

// `saved` is what reading back the saved tag gave for the fields of `original`. Every text read
// is cut to what a frame of the written kind holds whole (249 characters, a comment 245, a link
// 248) and written in an encoding that holds it, so it reads back exactly; only a genre holding
// ")" loses what precedes it.
bool SameFields(const arl::TID3v2& original, const arl::TID3v2& saved, bool exact) {
  const auto& a = original;
  const auto& b = saved;
  const bool genre = a.Genre == b.Genre || (!exact && a.Genre.find(')') != std::string::npos);
  return a.Title == b.Title && a.Artist == b.Artist && a.Album == b.Album && a.Track == b.Track &&
         a.Year == b.Year && a.Comment == b.Comment && a.Composer == b.Composer && a.Encoder == b.Encoder &&
         a.Copyright == b.Copyright && a.Language == b.Language && a.Link == b.Link && genre;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace arl;
  formatsfuzz::CleanUpAtExit();
  const std::string path = formatsfuzz::WriteInput("in.mp3", data, size);
  TID3v2 fromFile;
  const bool read = fromFile.ReadFromFile(path);
  TID3v2 fromBuffer;
  if (fromBuffer.ReadFromBuffer(data, size) != read) formatsfuzz::Fail("file and buffer readers disagree");
  if (!read) return 0;
  if (!SameFields(fromFile, fromBuffer, true) || fromFile.Size != fromBuffer.Size || fromFile.Exists != fromBuffer.Exists)
    formatsfuzz::Fail("file and buffer readers disagree on fields");
  if (!fromFile.SaveToFile(path)) formatsfuzz::Fail("save failed");
  TID3v2 back;
  if (!back.ReadFromFile(path) || !back.Exists || back.VersionID != 3) formatsfuzz::Fail("saved tag not found");
  if (!SameFields(fromFile, back, false)) formatsfuzz::Fail("saved tag reads back differently");
  return 0;
}
