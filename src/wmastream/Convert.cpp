// ConvertWmaFileIntoWave and GetFileInfo: the exports that read a file without playing it.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "FileInfo.h"
#include "WaveWriter.h"
#include "WmaReader.h"
#include "WmaStream.h"

namespace {

// A null word is skipped; the store is atomic and release-ordered, so another thread polling the
// word sees whole values.
void Store(int32_t* word, int32_t value) {
  if (word != nullptr) std::atomic_ref<int32_t>(*word).store(value, std::memory_order_release);
}

bool CancelRequested(int32_t* cancel) {
  return cancel != nullptr && std::atomic_ref<int32_t>(*cancel).load(std::memory_order_acquire) != 0;
}

// True when both paths name one existing file: writing the output would destroy the input.
bool SameFile(const char* a, const char* b) {
  // A stat failure, such as an output that does not exist yet, counts as different files.
  struct stat sa {};
  struct stat sb {};
  return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Every early failure marks the status failed and returns the open-error code.
int Fail(int32_t* status) {
  Store(status, WMA_STATUS_FAILED);
  return WMA_ERR_CONVERT_OPEN;
}

}  // namespace

extern "C" WMASTREAM_API int WMASTREAM_CALL GetFileInfo(WmaFileInfo* info) {
  if (info == nullptr) return WMA_ERR_FILE_INFO;
  try {
    return wmastream::ReadFileInfo(*info);
  } catch (...) {
    return WMA_ERR_FILE_INFO;
  }
}

extern "C" WMASTREAM_API int WMASTREAM_CALL ConvertWmaFileIntoWave(const char* wmaPath, const char* wavPath,
                                                                   int32_t* cancel, int32_t* percent,
                                                                   int32_t* status) {
  // Set before any check, so a caller polling the status sees running even for a call that fails
  // at once.
  Store(status, WMA_STATUS_RUNNING);
  Store(percent, 0);
  if (wmaPath == nullptr || wavPath == nullptr || SameFile(wmaPath, wavPath)) return Fail(status);
  try {
    wmastream::WmaReader reader;
    if (!reader.Open(wmaPath, 0, 0)) return Fail(status);
    wmastream::PcmFormat format;
    if (!reader.GetOutputFormat(format)) return Fail(status);

    WmaFileInfo info{};
    const size_t pathLength = std::strlen(wmaPath);
    // The path plus its terminator must fit the record's fixed field.
    if (pathLength >= sizeof info.path) return Fail(status);
    std::memcpy(info.path, wmaPath, pathLength + 1);
    if (wmastream::ReadFileInfo(info) != WMA_OK) return Fail(status);

    // The expected size counts whole seconds; below one second the exact length is used instead.
    double expected = static_cast<double>(info.duration / 1000) * format.avgBytesPerSec;
    // For example, 800 ms at 176,400 bytes/s gives 0 whole seconds, so the exact 0.8 × 176,400 =
    // 141,120 is used; 2,500 ms gives 2 × 176,400 = 352,800.
    if (expected <= 0) expected = static_cast<double>(info.duration) * format.avgBytesPerSec / 1000.0;

    wmastream::WaveWriter writer;
    if (!writer.Create(wavPath, format)) return Fail(status);

    int32_t outcome = WMA_STATUS_FINISHED;
    std::vector<uint8_t> block;
    uint64_t total = 0;
    for (;;) {
      // Cancel is checked before each block, so one block may still be written after the request.
      if (CancelRequested(cancel)) {
        outcome = WMA_STATUS_CANCELLED;
        break;
      }
      const auto got = reader.ReadSample(block);
      if (got == wmastream::WmaReader::ReadResult::kNoMoreSamples) break;
      if (got == wmastream::WmaReader::ReadResult::kFailed) {
        outcome = WMA_STATUS_FAILED;
        break;
      }
      if (!writer.Write(block.data(), block.size())) {
        outcome = WMA_STATUS_FAILED;
        break;
      }
      total += block.size();
      // Percent can pass 100 because the estimate drops fractions of a second; the cap keeps it
      // inside int32.
      if (expected > 0) Store(percent, static_cast<int32_t>(std::min(static_cast<double>(total) * 100.0 / expected, 1e9)));
    }
    // Finish runs on every outcome, cancel included, and its failure turns the status to failed.
    if (!writer.Finish()) outcome = WMA_STATUS_FAILED;
    Store(status, outcome);
    // Once the output exists the return is WMA_OK; success, cancel or failure is reported only
    // through status.
    return WMA_OK;
  } catch (...) {
    Store(status, WMA_STATUS_FAILED);
    return WMA_ERR_CONVERT_OPEN;
  }
}
