// Fuzz target: ReadId3Chunk on a WAV file, then WriteId3Chunk of a new tag; the samples and the
// file's description must not change, and the tag must read back when the file was readable.
#include <algorithm>

#include "FuzzFile.h"
#include "ID3v2.h"
#include "WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace arl;
  formatsfuzz::CleanUpAtExit();
  const std::string path = formatsfuzz::WriteInput("in.wav", data, size);
  TID3v2 tag;
  const int read = ReadId3Chunk(path, tag);
  if (read != 0 && read != kId3ChunkNotFound) formatsfuzz::Fail("unexpected read code");
  uint32_t framesBefore = 0;
  WaveFormat formatBefore;
  const int infoBefore = GetWaveFileInfo(path, &framesBefore, &formatBefore);
  // Texts are UTF-8: shorten the title at a character boundary, as the program's editors do.
  std::size_t cut = std::min<std::size_t>(tag.Title.size(), 20);
  while (cut > 0 && cut < tag.Title.size() && (static_cast<unsigned char>(tag.Title[cut]) & 0xC0) == 0x80) --cut;
  tag.SetTitle(tag.Title.empty() ? "fuzz" : tag.Title.substr(0, cut) + "!");
  const int written = WriteId3Chunk(path, BuildId3ChunkData(tag));
  if (written != 0 && written != kId3ChunkNotSaved) formatsfuzz::Fail("unexpected write code");
  uint32_t framesAfter = 0;
  WaveFormat formatAfter;
  const int infoAfter = GetWaveFileInfo(path, &framesAfter, &formatAfter);
  if (infoBefore == 0 && (infoAfter != 0 || framesAfter != framesBefore || !(formatAfter == formatBefore)))
    formatsfuzz::Fail("writing the tag changed the sample description");
  if (written == 0) {
    TID3v2 back;
    if (ReadId3Chunk(path, back) != 0) formatsfuzz::Fail("written tag not found");
    if (!back.Exists || back.Title != tag.Title) formatsfuzz::Fail("tag reads back differently");
  }
  return 0;
}
