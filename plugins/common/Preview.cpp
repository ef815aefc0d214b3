// Rendering and playing a preview.
#include "Preview.h"

#include <algorithm>

#include "AudioEngine.h"
#include "EngineHost.h"
#include "WaveFile.h"

namespace arl::fx {

// Resolves the frame range. If both ends are 0, the whole file is used. The range is then cut to
// `seconds` × rate frames, with at least 1: 5 s at 44100 Hz gives at most 220500 frames from
// `start`.
int32_t RenderPreview(const PreviewRequest& request, const std::string& output) {
  if (request.source.empty() || request.params.empty()) return ARL_FX_PREVIEW;
  uint32_t total = 0;
  WaveFormat format;
  if (GetWaveFileInfo(request.source, &total, &format) != 0 || total == 0) return ARL_FX_PREVIEW;
  uint32_t start = request.startFrame;
  uint32_t end = request.endFrame;
  if (start == 0 && end == 0) end = total;
  end = std::min(end, total);
  if (start >= end) return ARL_FX_PREVIEW;
  const auto frames = static_cast<uint32_t>(std::max(1.0, request.seconds * format.samplesPerSec));
  end = std::min(end, start + frames);
  EngineLibrary engine;
  if (!engine.Open(request.engineFile)) return ARL_FX_PREVIEW;
  // RunEngine receives the data of this local copy, not the request's own bytes.
  std::vector<uint8_t> params = request.params;
  EngineJob job;
  job.source = request.source;
  job.output = output;
  job.startFrame = start;
  job.endFrame = end;
  job.copyRest = false;
  // A stretch starting at frame 0 of a file whose selection is empty still needs an explicit range.
  if (job.startFrame == 0 && job.endFrame == total) job.endFrame = end;
  // Any failure of the engine is reported as ARL_FX_PREVIEW.
  return RunEngine(engine, params.data(), job) == ARL_FX_OK ? ARL_FX_OK : ARL_FX_PREVIEW;
}

// Stops any playback that is running before starting the file from frame 0 up to its frame count.
int32_t PlayPreview(const std::string& file) {
  uint32_t total = 0;
  if (GetWaveFileInfo(file, &total, nullptr) != 0 || total == 0) return ARL_FX_PREVIEW;
  engine::AudioStop();
  return engine::AudioPlayWave(file.c_str(), 0, 1, 0, 0, total) == 0 ? ARL_FX_OK : ARL_FX_PREVIEW;
}

void StopPreview() { engine::AudioStop(); }

}  // namespace arl::fx
