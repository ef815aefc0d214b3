// Playing a clean-up result on an audition page or in the wizard's playback dialog: the result
// file through the audio engine over the editor's play range, the toggle's two states, the stop
// when the page closes, and the end of playback the editor hands on while a clean-up tool runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace arl::cleanup {

inline constexpr const char* kPlaybackStopped = "Playback stopped.";

// The range the editor's Play would use, in sample frames: the selection, else the caret to the
// end (last = 0), from 0 when the caret stands at the last frame.
struct PlayRange {
  uint32_t first = 0;
  uint32_t last = 0;
};
PlayRange EditorPlayRange(uint32_t selectionStart, uint32_t selectionEnd, uint32_t caret, uint32_t totalFrames);

class AuditionPlayback;

// Where the editor sends the end of playback while a clean-up tool runs: to the player that
// plays now.
class PlaybackEndRoute {
 public:
  // The end of playback reported by the engine; false when no player was there to take it.
  bool PlaybackEnded();

 private:
  friend class AuditionPlayback;
  AuditionPlayback* current_ = nullptr;
};

class AuditionPlayback {
 public:
  AuditionPlayback(PlaybackEndRoute& route, std::string file, PlayRange range);
  ~AuditionPlayback();
  AuditionPlayback(const AuditionPlayback&) = delete;
  AuditionPlayback& operator=(const AuditionPlayback&) = delete;

  // Starts playing when stopped, stops when playing: 0, the header-check number of the file
  // (103 when it is missing), or the engine's translated message.
  int Toggle();
  int Play();
  int Stop();
  bool Playing() const { return playing_; }
  // Closing the page: stops, and waits `settle` after a stop that ended a playback.
  void Close();
  // Called when the engine reports the end of playback.
  void Ended();

  // Told after every change of state (playing or not).
  std::function<void(bool playing)> onChanged;
  std::chrono::milliseconds settle{1000};

 private:
  PlaybackEndRoute& route_;
  std::string file_;
  PlayRange range_;
  bool playing_ = false;
};

}  // namespace arl::cleanup
