#include "Recorder.h"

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
  const uint32_t align = spec_.BlockAlign();
  std::vector<uint8_t> buffer;
  while (!stop_) {
    const audio::StreamStatus status = stream_->Read(buffer);
    if (status == audio::StreamStatus::Woken) continue;
    if (status == audio::StreamStatus::Failed) {
      failure_ = kCannotUseRecordDevice;
      break;
    }
    const std::size_t whole = buffer.size() / align * align;
    if (whole == 0) continue;
    const PeakPair peaks = MeasurePeaks(buffer.data(), whole / align, spec_.bits, spec_.channels);
    left_ = peaks.left;
    right_ = peaks.right;
    if (!paused_) {
      if (out_ && failure_ == 0 && !out_->Append(buffer.data(), whole)) failure_ = kWriteFailed;
      if (failure_ == 0) frames_ += static_cast<uint32_t>(whole / align);
    }
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(whole));
  }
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
