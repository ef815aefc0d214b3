// Fuzz entry of the format conversion: the first 30 bytes are the format record, the rest is
// the source file. The conversion must refuse or finish without crashing, and never leave a
// destination behind when it fails.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ConvertJob.h"
#include "FmtHlpCodes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace arl::fmthlp;
  if (size < kRecordBytes) return 0;
  ConvertFormat target;
  if (!ReadRecord(data, kRecordBytes, target)) return 0;
  // Keep runs short: a low target rate bounds the output of any source.
  if (target.format.samplesPerSec > 16000) return 0;
  const std::string folder = std::filesystem::temp_directory_path().string();
  const std::string source = folder + "/arl_fmt_fuzz_in_" + std::to_string(getpid()) + ".wav";
  const std::string destination = folder + "/arl_fmt_fuzz_out_" + std::to_string(getpid()) + ".wav";
  if (std::FILE* f = std::fopen(source.c_str(), "wb")) {
    std::fwrite(data + kRecordBytes, 1, size - kRecordBytes, f);
    std::fclose(f);
  }
  int rc = kOk;
  {
    ConvertJob job;
    ConvertControl control;
    rc = job.Prepare(source.c_str(), destination.c_str(), target);
    if (rc == kOk) rc = job.sourceFrames() <= 1000000 ? job.Run(control) : kCancelled;  // a job not run is dropped
  }
  if (rc != kOk && std::filesystem::exists(destination)) __builtin_trap();
  std::remove(source.c_str());
  std::remove(destination.c_str());
  return 0;
}
