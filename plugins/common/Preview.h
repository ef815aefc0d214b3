// Preview: the first seconds of the selection run through the engine into a temporary WAV file,
// which the audio engine plays. Code 267 whenever that cannot be done.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "EffectPluginApi.h"

namespace arl::fx {

struct PreviewRequest {
  std::string engineFile;   // full path of the engine library
  std::string source;       // the file being edited
  uint32_t startFrame = 0;  // selection, both 0 for none
  uint32_t endFrame = 0;
  double seconds = 5.0;
  std::vector<uint8_t> params;  // a copy of the block holding the dialog's current values
};

// Writes the processed stretch to `output`: 0 or ARL_FX_PREVIEW.
int32_t RenderPreview(const PreviewRequest& request, const std::string& output);
// Starts playing `file` through the audio engine: 0 or ARL_FX_PREVIEW.
int32_t PlayPreview(const std::string& file);
void StopPreview();

}  // namespace arl::fx
