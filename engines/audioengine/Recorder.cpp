#include "Recorder.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "EngineCodes.h"
#include "Levels.h"

namespace arl::engine {

Recorder::~Recorder() { Stop(); }

int Recorder::Start(const std::string& file, const audio::PcmSpec& spec, const std::string& device) {
  spec_ = spec;
  stream_ = audio::Backend().OpenInput(device, spec);
  if (!stream_) return kCannotUseRecordDevice;
  if (!file.empty()) {
    out_ = std::make_unique<WaveOut>();
    if (!out_->Create(file, WaveFormat::Pcm(spec.rate, spec.bits, spec.channels), false)) {
      out_.reset();
      stream_.reset();
      return kCannotOpenRecordFile;
    }
  }
  try {
    thread_ = std::thread(&Recorder::Run, this);
  } catch (...) {
    out_.reset();
    stream_.reset();
    return kCannotStartRecording;
  }
  return kOk;
}

void Recorder::Run() {
  std::vector<uint8_t> buffer;
  while (!stop_) {
    const audio::StreamStatus status = stream_->Read(buffer);
    if (status == audio::StreamStatus::Woken) continue;
    if (status == audio::StreamStatus::Failed) {
      failure_ = kCannotUseRecordDevice;
      return;
    }
    Store(buffer);
    if (failure_ != 0) return;  // a full file or a failed write ends the recording
  }
  Drain(buffer);
}

// Everything the source captured before the stop reaches the file: what the server still holds
// is read out, for at most the time it stands for and a little more.
void Recorder::Drain(std::vector<uint8_t>& buffer) {
  if (!out_ || failure_ != 0 || paused_) return;
  const uint64_t rate = spec_.rate;
  const uint64_t pending = stream_->PendingBytes() + buffer.size();
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::microseconds(pending * 1000000u / (rate * spec_.BlockAlign())) +
                        std::chrono::milliseconds(200);
  uint64_t collected = buffer.size();
  while (collected < pending && failure_ == 0 && std::chrono::steady_clock::now() < deadline) {
    const std::size_t before = buffer.size();
    if (stream_->TryRead(buffer) != audio::StreamStatus::Ok) break;
    if (buffer.size() == before) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    collected += buffer.size() - before;
    Store(buffer);
  }
}

void Recorder::SetPaused(bool paused) {
  if (paused == paused_.load()) return;
  sizesWritten_ = false;
  paused_ = paused;
  if (!paused || !out_ || !thread_.joinable()) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  while (!sizesWritten_ && failure_ == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Writes and counts the whole frames of `buffer` (unless paused), keeps their levels and leaves
// a partial frame for the next read.
void Recorder::Store(std::vector<uint8_t>& buffer) {
  const uint32_t align = spec_.BlockAlign();
  const std::size_t whole = buffer.size() / align * align;
  if (whole == 0) return;
  const PeakPair peaks = MeasurePeaks(buffer.data(), whole / align, spec_.bits, spec_.channels);
  left_ = peaks.left;
  right_ = peaks.right;
  if (paused_ && out_ && !sizesWritten_) sizesWritten_ = out_->WriteSizes();
  if (!paused_ && failure_ == 0) {
    sizesWritten_ = false;
    std::size_t keep = whole;
    if (out_) {
      // The file stops where the WAV sizes end: what fits is kept, the recording ends there.
      const uint64_t room = MaxWaveDataBytes(align) - std::min(out_->dataBytes(), MaxWaveDataBytes(align));
      if (keep > room) {
        keep = static_cast<std::size_t>(room);
        failure_ = kFileTooLarge;
      }
      if (keep > 0 && !out_->Append(buffer.data(), keep)) failure_ = kWriteFailed;
    }
    if (failure_ != kWriteFailed) frames_ += static_cast<uint32_t>(keep / align);
  }
  buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(whole));
}

void Recorder::Levels(int& left, int& right) const {
  left = left_;
  right = right_;
}

int Recorder::Stop() {
  if (thread_.joinable()) {
    stop_ = true;
    stream_->Wake();
    thread_.join();
  }
  stream_.reset();
  int code = failure_.exchange(0);
  if (out_) {
    if (!out_->Finish(true) && code == kOk) code = kWriteFailed;
    out_.reset();
  }
  return code;
}

}  // namespace arl::engine
