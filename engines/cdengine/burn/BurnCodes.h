// The writing side's states and status codes (see CdEngine.h), and the atomic status record the
// burn thread writes and GetCDBurningStatus copies out.
#pragma once

#include <atomic>
#include <cstdint>

#include "CdEngine.h"

namespace arl::burn {

enum BurnState : int32_t {
  kStateIdle = 1,
  kStateStarting = 2,
  kStateRecording = 3,
  kStateFinished = 5,
  kStateAborted = 6,
  kStateChecking = 7,
  kStateTrackInfo = 8,
  kStateFinishing = 9,
  kStateConverting = 11,
  kStateOpening = 12,
  kStateGuard = 13,
};

enum BurnCode : int32_t {
  kBurnOk = 0,
  kBurnEngine = -1,
  kBurnTrackNotWritten = -2,
  kBurnTocNotWritten = -3,
  kBurnNoWriter = -3,  // as a check or start code
  kBurnNoDisc = -4,
  kBurnNotReady = -5,
  kBurnNoAudioWriting = -6,
  kBurnDiscUnreadable = -9,
  kBurnNoRoom = -10,
  kBurnSpeed = -11,
  kBurnTrackCount = -12,
  kBurnBadFile = -14,
  kBurnNotBlank = -17,
  kBurnBusy = -18,
};

inline constexpr int kSectorBytes = 2352;
inline constexpr int kFramesPerSecond = 75;
inline constexpr int kMinTrackSectors = 4 * kFramesPerSecond;    // the shortest track a disc may hold
inline constexpr int kGuardSectors = 5 * kFramesPerSecond;       // the truncation guard
inline constexpr int kMaxTracks = 99;

class BurnStatus {
 public:
  void Set(int32_t state, int32_t track, int32_t done = 0, int32_t total = 0) {
    currentTrack_ = track;
    done_ = done;
    total_ = total;
    state_ = state;
  }
  void Progress(int32_t done, int32_t total) {
    done_ = done;
    total_ = total;
  }
  void Preparation(int32_t percent) { preparation_ = percent; }
  void Guard(int32_t percent) { guard_ = percent; }
  void Begin(int32_t count) {
    count_ = count;
    result_ = 0;
    preparation_ = 0;
    guard_ = 0;
    Set(kStateStarting, 0);
  }
  // The final state; the result is visible before the state is.
  void End(int32_t state, int32_t result) {
    result_ = result;
    state_ = state;
  }
  int32_t state() const { return state_; }
  void CopyTo(TBURNSTATUS& out) const {
    out.state = state_;
    out.currentTrack = currentTrack_;
    out.trackCount = count_;
    out.progressDone = done_;
    out.progressTotal = total_;
    out.result = result_;
    out.preparationPercent = preparation_;
    out.guardPercent = guard_;
  }

 private:
  std::atomic<int32_t> state_{kStateIdle}, currentTrack_{0}, count_{0}, done_{0}, total_{0}, result_{0},
      preparation_{0}, guard_{0};
};

}  // namespace arl::burn
