// Fuzz target: the ID3v2 reader (file and buffer), then a save and read back of the same fields.
#include <cstring>

#include "FuzzFile.h"
#include "ID3v2.h"

namespace {

std::string TrimRight(std::string s) {
  while (!s.empty() && static_cast<uint8_t>(s.back()) <= 32) s.pop_back();
  return s;
}

// `saved` is what reading back the saved tag gave for the fields of `original`. A frame is read up
// to 250 bytes, so a comment read without a description terminator (up to 246 characters) comes
// back as at most 245, a link as at most 248; a genre holding ")" loses what precedes it.
bool SameFields(const arl::TID3v2& original, const arl::TID3v2& saved, bool exact) {
  const auto& a = original;
  const auto& b = saved;
  const bool comment = exact ? a.Comment == b.Comment : TrimRight(a.Comment.substr(0, 245)) == b.Comment;
  const bool link = exact ? a.Link == b.Link : TrimRight(a.Link.substr(0, 248)) == b.Link;
  const bool genre = a.Genre == b.Genre || (!exact && a.Genre.find(')') != std::string::npos);
  return a.Title == b.Title && a.Artist == b.Artist && a.Album == b.Album && a.Track == b.Track &&
         a.Year == b.Year && comment && a.Composer == b.Composer && a.Encoder == b.Encoder &&
         a.Copyright == b.Copyright && a.Language == b.Language && link && genre;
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
