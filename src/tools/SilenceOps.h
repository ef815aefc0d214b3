// The silence tools' operations over WAV files, run through the audio engine as edit jobs:
// mute (per channel), trim silence and insert silence, each reading the worked file and
// writing a new one. Each run polls the engine into a job record (progress, cancel) and returns
// a message number: 0, 129 when cancelled, or the engine code's message. A failed or cancelled
// run leaves no output file. Also the position and selection arithmetic of the commands.
#pragma once

#include <cstdint>
#include <string>

#include "Job.h"

namespace arl::tools {

// The range a command works on: the selection, or the whole file when nothing is selected
// (start = end = 0). Always ordered.
struct FrameRange {
  uint32_t start = 0;
  uint32_t end = 0;
};
FrameRange ToolRange(uint32_t selectionStart, uint32_t selectionEnd, uint32_t totalFrames);

// Insert Silence position: the position box with no selection, else the selection's larger end.
uint32_t InsertPosition(uint32_t selectionStart, uint32_t selectionEnd, uint32_t positionBox);

// The selection after an insert: from the position over the growth of the file; the caret at
// the position (limited to the new total).
struct SelectionAfter {
  uint32_t start = 0, end = 0, caret = 0;
};
SelectionAfter SelectionAfterInsert(uint32_t position, uint32_t oldTotal, uint32_t newTotal);

// channelOption: 3 both, 1 left, 2 right (a one-channel file is muted whole).
int MuteWave(const std::string& source, const std::string& output, FrameRange range, int channelOption, Job& job);
// threshold in hundredths of a percent of full scale.
int TrimSilenceWave(const std::string& source, const std::string& output, FrameRange range, int threshold, Job& job);
int InsertSilenceWave(const std::string& source, const std::string& output, uint32_t position, uint32_t lengthMs,
                      Job& job);

}  // namespace arl::tools
