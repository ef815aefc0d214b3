// The engine's raw WAV access: a source file opened for positioned reads of its sample data, and
// an output that writes the program's header, appends data (from memory or straight from another
// file) and finishes by patching the sizes. An atomic output writes beside its final name and
// renames only when complete; a failed or abandoned output leaves nothing behind.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "WaveFormat.h"

namespace arl::engine {

struct SourceWave {
  std::string path;
  WaveFormat format;
  uint64_t dataOffset = 0;
  uint64_t dataBytes = 0;  // whole frames only, limited to what the file really holds
  uint32_t frames = 0;
  int fd = -1;

  SourceWave() = default;
  ~SourceWave();
  SourceWave(const SourceWave&) = delete;
  SourceWave& operator=(const SourceWave&) = delete;
  void Close();
  // Reads exactly `bytes` at byte `offset` of the sample data; false on a short read.
  bool Read(uint64_t offset, void* buffer, std::size_t bytes) const;
};

// Opens a PCM file of 8/16 bits, 1/2 channels: 0 or 102, 104, 107, 108, 109, 110.
int OpenSourceWave(const std::string& path, SourceWave& wave);

// Header bytes the program writes before the sample data (RIFF, 18-byte fmt, data).
inline constexpr uint64_t kWaveHeaderBytes = 46;

// The most sample bytes (whole frames of `blockAlign`) a file with the program's header can
// hold: its RIFF size, data size and frame count are 32-bit.
uint64_t MaxWaveDataBytes(uint32_t blockAlign);
// Lowers that limit to `bytes` (tests); 0 restores the format's own.
void SetWaveDataLimit(uint64_t bytes);

class WaveOut {
 public:
  WaveOut() = default;
  ~WaveOut();  // an unfinished output is discarded
  WaveOut(const WaveOut&) = delete;
  WaveOut& operator=(const WaveOut&) = delete;

  // atomic: write beside `path` and rename at Finish; otherwise write `path` in place.
  bool Create(const std::string& path, const WaveFormat& format, bool atomic);
  bool Append(const void* data, std::size_t bytes);
  // Copies `bytes` of `from` starting at file offset `offset`; `step` is called after each
  // chunk with the bytes done so far and returns false to stop (the copy then fails).
  bool CopyFrom(int from, uint64_t offset, uint64_t bytes, const std::function<bool(uint64_t)>& step);
  // Positional writes into the data, for pieces written side by side on several threads (safe
  // among themselves); SetDataBytes then fixes the data size before Finish.
  bool WriteAt(uint64_t at, const void* data, std::size_t bytes);
  bool CopyAt(uint64_t at, int from, uint64_t offset, uint64_t bytes, const std::function<bool(uint64_t)>& step);
  void SetDataBytes(uint64_t bytes) { dataBytes_ = bytes; }
  // Writes the sizes of what was appended so far into the header, leaving the output open: the
  // file reads as a complete WAV of that data (a paused recording that is played meanwhile).
  bool WriteSizes();
  // Patches the sizes (pads an odd data size), closes and, when atomic, renames into place.
  // After a failed write the output is discarded, unless `keepAfterFailure`: then the data
  // written before the failure is kept as a complete file (and false is still returned).
  bool Finish(bool keepAfterFailure = false);
  // Removes what was written (for an in-place output: the file itself).
  void Discard();

  uint64_t dataBytes() const { return dataBytes_; }
  bool failed() const { return failed_; }
  const std::string& path() const { return path_; }

 private:

  std::string path_;
  std::string writePath_;
  int fd_ = -1;
  std::atomic<bool> failed_{false};
  uint64_t dataBytes_ = 0;
};

// Removes `path` when it is an empty file (a name reserved by the caller for an output).
void RemoveIfEmpty(const std::string& path);
// Renames the finished file `from` to `to`, replacing what is there; false on failure.
bool MoveIntoPlace(const std::string& from, const std::string& to);

}  // namespace arl::engine
