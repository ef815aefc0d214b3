/*
 * Spools an effect result into a temporary peak file as the data arrives. The spool counts as
 * complete only when the run ended completely and the spool finished, and Take then hands the file
 * over once.
 */
#include "EffectResultPeaks.h"

#include <filesystem>
#include <system_error>

#include "TempFiles.h"

TEffectResultPeaks::~TEffectResultPeaks() {
  // A file handed over by Take has had path_ cleared, so only an untaken file is removed.
  spool_.Abandon();
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove(path_, ec);
}

void TEffectResultPeaks::ResultData(const uint8_t* data, uint32_t bytes) {
  if (!started_) {
    started_ = true;
    path_ = arl::CreateTempFile(folder_, arl::kTempPrefixEditor);
    // The temp file is created on the first data only. If creating or opening it fails, later data
    // is dropped and the run yields no offer.
    usable_ = !path_.empty() && spool_.Open(path_, format_.channels, format_.bitsPerSample, format_.blockAlign) == 0;
  }
  if (usable_) spool_.Add(data, bytes);
}

void TEffectResultPeaks::ResultEnded(bool complete) {
  complete_ = false;
  if (!usable_) return;
  usable_ = false;
  if (complete && spool_.Finish(frames_) == 0) {
    complete_ = true;
  } else {
    spool_.Abandon();
  }
}

bool TEffectResultPeaks::Take(const std::string& waveFile, TEditorPeaks::PeakOffer& offer) {
  if (!complete_ || path_.empty()) return false;
  offer.waveFile = waveFile;
  offer.peakFile = path_;
  offer.channels = format_.channels;
  offer.bitsPerSample = format_.bitsPerSample;
  offer.blockAlign = format_.blockAlign;
  offer.frames = frames_;
  // Clearing path_ gives the file to the offer, so the destructor no longer removes it.
  path_.clear();
  complete_ = false;
  return true;
}
