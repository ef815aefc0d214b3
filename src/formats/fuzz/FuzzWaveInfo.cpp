// Fuzz target: ProbeWaveFormat, GetWaveFileInfo and the display header on one file.
#include "FuzzFile.h"
#include "WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace arl;
  formatsfuzz::CleanUpAtExit();
  const std::string path = formatsfuzz::WriteInput("in.wav", data, size);
  WaveFormat probed;
  const int probe = ProbeWaveFormat(path, probed);
  uint32_t frames = 0;
  WaveFormat info;
  const int infoCode = GetWaveFileInfo(path, &frames, &info);
  if (infoCode == 0 && (frames == 0 || info.blockAlign == 0)) formatsfuzz::Fail("info accepted an empty file");
  WaveDisplayHeader h;
  const int display = ReadWaveDisplayHeader(path, h);
  if (display == 0) {
    if (h.format.blockAlign == 0) formatsfuzz::Fail("display accepted block align 0");
    if (h.dataOffset > size) formatsfuzz::Fail("data offset beyond the file");
  }
  // A file the probe accepts is also described by the file information query.
  if (probe == kWaveOk && infoCode != 0 && infoCode != 109 && infoCode != 164) formatsfuzz::Fail("probe and info disagree");
  WaveReader r;
  if ((OpenWaveForReading(path, r) == kWaveOk) != (probe == kWaveOk)) formatsfuzz::Fail("probe and reader disagree");
  CloseWaveReader(r);
  return 0;
}
