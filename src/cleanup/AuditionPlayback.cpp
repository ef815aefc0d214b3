/*
 * Plays a result file through the audio engine over a play range and tracks whether it is playing.
 * While playing, the player registers as the route's current player, so an end of playback
 * reported to the route reaches it. Close and the destructor stop playback and unregister.
 */
#include "AuditionPlayback.h"

#include <algorithm>
#include <thread>

#include "AudioEngine.h"
#include "CodeTables.h"
#include "WaveFile.h"

namespace arl::cleanup {

// A selection is ordered whichever way it was made. Otherwise playback runs from the caret to the
// end, restarting at 0 at the last frame; for example, caret 99 of 100 frames gives {0, 0}.
PlayRange EditorPlayRange(uint32_t selectionStart, uint32_t selectionEnd, uint32_t caret, uint32_t totalFrames) {
  if (selectionStart != selectionEnd) return {std::min(selectionStart, selectionEnd), std::max(selectionStart, selectionEnd)};
  return {caret + 1 >= totalFrames ? 0 : caret, 0};
}

bool PlaybackEndRoute::PlaybackEnded() {
  if (current_ == nullptr) return false;
  current_->Ended();
  return true;
}

AuditionPlayback::AuditionPlayback(PlaybackEndRoute& route, std::string file, PlayRange range)
    : route_(route), file_(std::move(file)), range_(range) {}

AuditionPlayback::~AuditionPlayback() {
  if (playing_) arl::engine::AudioStop();
  if (route_.current_ == this) route_.current_ = nullptr;
}

int AuditionPlayback::Toggle() { return playing_ ? Stop() : Play(); }

int AuditionPlayback::Play() {
  if (playing_) return 0;
  // The file header is checked before the engine is called, and its number is returned.
  if (const int header = GetWaveFileInfo(file_, nullptr, nullptr); header != 0) return header;
  const int code = arl::engine::AudioPlayWave(file_.c_str(), range_.first, 1, 0, 0, range_.last);
  if (code != 0) return EngineCodeToMessage(code);
  playing_ = true;
  route_.current_ = this;
  if (onChanged) onChanged(true);
  return 0;
}

int AuditionPlayback::Stop() {
  if (!playing_) return 0;
  const int code = arl::engine::AudioStop();
  if (code != 0) return EngineCodeToMessage(code);
  playing_ = false;
  if (onChanged) onChanged(false);
  return 0;
}

void AuditionPlayback::Close() {
  const bool was = playing_;
  Stop();
  if (route_.current_ == this) route_.current_ = nullptr;
  // Stop's result is ignored here. The wait happens only if something was playing before Close.
  if (was) std::this_thread::sleep_for(settle);
}

void AuditionPlayback::Ended() {
  if (!playing_) return;
  // The engine has ended on its own; its stop call tidies the device.
  arl::engine::AudioStop();
  playing_ = false;
  if (onChanged) onChanged(false);
}

}  // namespace arl::cleanup
