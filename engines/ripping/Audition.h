// Auditions of a CD track: drives seldom have an analog output wired to a sound card and an image
// has none, so the track is read digitally into a temporary WAV file (on a thread of its own)
// and played on the audio engine's playback device. One audition at a time.
#pragma once

#include "CdDrives.h"

namespace arl::cd {

// Starts reading and then playing the track at 0-based `position`; a running audition stops
// first. 0, or 7 when the position is not an audio track.
int StartAudition(const DriveEntry& drive, int position);
// Stops reading and playing and removes the temporary file.
void StopAudition();
// Pauses (false) or resumes (true) the playback.
void PauseResumeAudition(bool resume);
// True from the start until it is stopped (also while the track is still being read).
bool AuditionActive();
// True once the playback of the read track has started.
bool AuditionPlaying();

}  // namespace arl::cd
