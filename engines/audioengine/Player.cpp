/*
 * Plays frames first..last of a WAV file on a dedicated thread that reads fixed-size blocks,
 * records their peak levels in a ring of segments and writes them to an output stream. Other
 * threads reach that thread only through atomics and the stream's Wake: MoveTo posts a target that
 * the thread applies after a flush, and Stop raises a flag and joins. The heard position is the
 * file frame at the last reposition plus the frames the stream reports heard since then, kept
 * under baseMutex_ because the thread resets both at each move.
 */
#include "Player.h"

#include <algorithm>
#include <vector>

#include "EngineCodes.h"
#include "Levels.h"
#include "EngineMessages.h"

namespace arl::engine {

Player::~Player() { Stop(); }

int Player::Start(const std::string& file, uint32_t first, uint32_t last, const std::string& device, void* notify) {
  const int code = OpenSourceWave(file, wave_);
  if (code != kOk) return code;
  // A last of 0 or past the end means the file's end; an empty range (first >= last) closes the
  // file and plays nothing.
  if (last == 0 || last > wave_.frames) last = wave_.frames;
  if (first >= last) {
    wave_.Close();
    return kNoDataToPlay;
  }
  audio::PcmSpec spec;
  spec.rate = wave_.format.samplesPerSec;
  spec.bits = wave_.format.bitsPerSample;
  spec.channels = wave_.format.channels;
  stream_ = audio::Backend().OpenOutput(device, spec);
  if (!stream_) {
    wave_.Close();
    return kCannotOpenOutput;
  }
  first_ = first;
  last_ = last;
  base_ = first;
  heardBase_ = 0;
  notify_ = notify;
  try {
    // std::thread throws when no thread can be made; the stream and the file are then released, so
    // the Player stays idle.
    thread_ = std::thread(&Player::Run, this);
  } catch (...) {
    stream_.reset();
    wave_.Close();
    return kCannotPrepareBuffers;
  }
  return kOk;
}

void Player::Run() {
  const uint32_t align = wave_.format.blockAlign;
  const int bits = wave_.format.bitsPerSample;
  const int channels = wave_.format.channels;
  std::vector<uint8_t> block(kWaveBlockBytes);
  uint32_t pos = first_;
  std::size_t pending = 0;  // bytes of `block` not yet written
  std::size_t offset = 0;
  for (;;) {
    if (stop_) break;
    int64_t target = moveTo_.load();
    if (target >= 0) {
      const auto moved = static_cast<uint32_t>(target);
      // Audio queued from the old position is dropped, and the stream time at this instant becomes
      // the base HeardPosition counts from.
      stream_->Flush();
      {
        std::lock_guard<std::mutex> lock(baseMutex_);
        base_ = moved;
        heardBase_ = stream_->HeardFrames();
      }
      // The target stays the reported position until the new base is in place; a newer move
      // asked for meanwhile is kept for the next turn.
      moveTo_.compare_exchange_strong(target, -1);
      pos = moved;
      pending = 0;
      continue;
    }
    if (pending == 0) {
      if (pos >= last_) {
        const audio::StreamStatus status = stream_->Drain();
        // Woken during the drain means a stop or a move arrived; looping lets a move issued after
        // the last block restart playback from its target.
        if (status == audio::StreamStatus::Woken) continue;
        if (status == audio::StreamStatus::Failed) {
          failure_ = kCannotOpenOutput;
        } else {
          ended_ = true;
        }
        break;
      }
      const uint32_t frames = std::min<uint32_t>(last_ - pos, kWaveBlockBytes / align);
      if (!wave_.Read(uint64_t{pos} * align, block.data(), std::size_t{frames} * align)) {
        failure_ = kCannotSeek;
        break;
      }
      // Levels per segment, keyed by file frame.
      for (uint32_t f = 0; f < frames;) {
        const uint32_t at = pos + f;
        // Blocks are split at segment boundaries so each piece feeds one segment: a block starting
        // at frame 3000 first measures 72 frames (3000 % 1024 = 952) up to 3072.
        const uint32_t n = std::min(frames - f, kSegmentFrames - at % kSegmentFrames);
        const PeakPair peaks = MeasurePeaks(block.data() + std::size_t{f} * align, n, bits, channels);
        Segment& segment = segments_[(at / kSegmentFrames) % kSegments];
        // A slot whose tag names another segment number is reset before use; only this thread
        // writes segments.
        if (segment.tag.load() != at / kSegmentFrames) {
          segment.left = 0;
          segment.right = 0;
          segment.tag = at / kSegmentFrames;
        }
        segment.left = std::max(segment.left.load(), peaks.left);
        segment.right = std::max(segment.right.load(), peaks.right);
        f += n;
      }
      pending = std::size_t{frames} * align;
      offset = 0;
      pos += frames;
    }
    std::size_t written = 0;
    // Write can return Woken with part of the data written; the remainder stays in offset/pending
    // and is retried after the stop and move checks.
    const audio::StreamStatus status = stream_->Write(block.data() + offset, pending, written);
    offset += written;
    pending -= written;
    if (status == audio::StreamStatus::Failed) {
      failure_ = kCannotOpenOutput;
      break;
    }
  }
  finished_ = true;
  if (ended_ || failure_ != 0) PostEngineMessage(notify_, kMsgPlaybackEnded, 0, 0);
}

uint32_t Player::HeardPosition() {
  if (ended_) return last_;
  const uint64_t heard = stream_->HeardFrames();
  std::lock_guard<std::mutex> lock(baseMutex_);
  // A stream time below the base counts as no progress; e.g. base 1000, heardBase 5000 and heard
  // 5441 give 1441, capped at last_.
  const uint64_t since = heard > heardBase_ ? heard - heardBase_ : 0;
  return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{base_} + since, last_));
}

uint32_t Player::Position() {
  if (!stream_) return 0;
  const int64_t target = moveTo_.load();
  if (target >= 0) return static_cast<uint32_t>(target);
  return HeardPosition();
}

void Player::MoveTo(uint32_t sample) {
  if (!stream_) return;
  moveTo_ = std::min(sample, last_);
  stream_->Wake();
}

int Player::Pause() {
  if (!stream_ || finished_) return kOk;
  return stream_->SetPaused(true) ? kOk : kCannotOpenOutput;
}

int Player::Resume() {
  if (!stream_ || finished_) return kOk;
  return stream_->SetPaused(false) ? kOk : kCannotOpenOutput;
}

int Player::Stop() {
  if (thread_.joinable()) {
    // The flag is set before Wake, so the thread, returning from Write or Drain, sees it and
    // leaves the loop.
    stop_ = true;
    stream_->Wake();
    thread_.join();
  }
  stream_.reset();
  wave_.Close();
  // The failure is returned once and cleared, so the destructor's Stop after an explicit one
  // returns 0.
  return failure_.exchange(0);
}

void Player::Levels(int& left, int& right) {
  left = right = 0;
  if (!stream_ || finished_) return;
  const uint32_t at = Position();
  const Segment& segment = segments_[(at / kSegmentFrames) % kSegments];
  if (segment.tag.load() != at / kSegmentFrames) return;
  left = segment.left;
  right = segment.right;
}

}  // namespace arl::engine
