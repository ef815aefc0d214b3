// The peaks of a plug-in effect's result, worked out on the run's worker while the result is
// written (a peak file in the work folder), so that the display of the new workspace needs no
// second pass over it. Handed to TEditorPeaks as an offer when the result is committed.
#pragma once

#include <cstdint>
#include <string>

#include "EditorPeaks.h"
#include "EffectRun.h"
#include "WaveFormat.h"
#include "display/PeakSpool.h"

class TEffectResultPeaks final : public arl::EffectResultObserver {
 public:
  // `format` is the file's format; the peak file is made in `folder` when the first data comes.
  TEffectResultPeaks(std::string folder, const arl::WaveFormat& format) : folder_(std::move(folder)), format_(format) {}
  ~TEffectResultPeaks() override;  // removes a peak file not taken

  void ResultData(const uint8_t* data, uint32_t bytes) override;
  void ResultEnded(bool complete) override;

  // After a complete run: the offer of its peaks for `waveFile` (the peak file is the offer's
  // now). False when there are none.
  bool Take(const std::string& waveFile, TEditorPeaks::PeakOffer& offer);

 private:
  std::string folder_;
  arl::WaveFormat format_;
  arl::display::PeakSpool spool_;
  std::string path_;
  bool started_ = false;
  bool usable_ = false;  // the spool is open and nothing failed
  bool complete_ = false;
  uint32_t frames_ = 0;
};
