/*
 * Builds and shows the peak data behind an open file's waveform display and overview. BuildPeaks
 * is the common path: it loads the file when asked, then tries the peak file offered through
 * OfferPeaks, then the .vtp cache, and otherwise runs a fresh build under a progress dialog
 * (WaitForPeakJob) and queues the result on peakWrites_. RebuildViews and ShowOverview call
 * BuildPeaks for the display and then let the overview share those peaks. peakWrites_ is waited on
 * before any .vtp is read or renamed, so no background write is in flight under that name, and
 * housekeeping_ carries deletions nobody waits for.
 */
#include "EditorPeaks.h"

#include <memory>
#include <system_error>

#include "CodeTables.h"
#include "EditorRecord.h"
#include "EditorWindow.h"
#include "ErrorMessage.h"
#include "FileJobs.h"
#include "ProgressBarForm.h"
#include "TempFiles.h"
#include "display/Overview.h"
#include "display/PeakFile.h"
#include "display/WaveSource.h"
#include "display/WaveDisplay.h"

using arl::TARL32WaveDisplay;
using arl::editor::ShowDisplayError;
namespace ed = arl::editor;
namespace fs = std::filesystem;
using arl::editor::Q;
using arl::editor::S;

// The unused offer's peak file is removed first. Then both workers are drained, so no queued write
// or deletion outlives this object.
TEditorPeaks::~TEditorPeaks() {
  WithdrawPeaks();
  peakWrites_.Wait();
  housekeeping_.Wait();
}

int TEditorPeaks::ReadInfo(TLoadedFilesInfoStruct& record, const std::string& file, bool show) {
  arl::engine::AudioFileInfo info{};
  // On failure the raw engine code is returned, and it is translated to a message only when `show`
  // is set. Both Info and Format are left as they were.
  const int code = arl::engine::AudioGetFileInfo(&info, file.c_str(), 0, 1);
  if (code != 0) {
    if (show) arl::ShowErrorMessage(arl::EngineCodeToMessage(code));
    return code;
  }
  record.Info = info;
  record.Format = arl::WaveFormat::Pcm(info.sampleRate, info.bitsPerSample, info.channels);
  return 0;
}

// While a build runs, a modal progress dialog polls the control's progress. FinishBuildPeaks
// commits the job, and its code is returned whether or not the dialog was shown.
int TEditorPeaks::WaitForPeakJob(TARL32WaveDisplay* control, const QString& caption) {
  if (control->PeakBuildRunning()) {
    TProgressBarForm dialog(window_.Widget());
    // The dialog closes as soon as the cache is committed, not at its next poll.
    QObject::connect(control, &TARL32WaveDisplay::PeakBuildFinished, &dialog, &TProgressBarForm::PollNow);
    dialog.Run(caption, false, [control](bool) {
      TProgressBarForm::PollResult r;
      r.progress = control->PeakBuildProgress();
      r.state = control->PeakBuildRunning() ? arl::JobState::Running : arl::JobState::Finished;
      return r;
    });
  }
  return control->FinishBuildPeaks();
}

// Only one offer is held at a time. An earlier one is withdrawn first, which deletes its peak
// file.
void TEditorPeaks::OfferPeaks(PeakOffer offer) {
  WithdrawPeaks();
  offer_ = std::move(offer);
}

void TEditorPeaks::WithdrawPeaks() {
  if (!offer_) return;
  std::error_code ec;
  fs::remove(offer_->peakFile, ec);
  offer_.reset();
}

// The offer is refused and its peak file deleted, returning -1, when it has zero frames, when the
// file's format cannot be read, or when any of channels, bits, blockAlign or frame count differ.
// For example, an offer of 44100 frames against a file that now has 44099 frames is rejected.
int TEditorPeaks::LoadOfferedPeaks(TARL32WaveDisplay* control, const std::string& file, PeakOffer offer,
                                   const QString& caption) {
  std::error_code ec;
  arl::display::DisplayFormat format;
  if (offer.frames == 0 || arl::display::ReadDisplayFormat(file, format) != 0 || format.channels != offer.channels ||
      format.bitsPerSample != offer.bitsPerSample || format.blockAlign != offer.blockAlign ||
      format.totalFrames != offer.frames) {
    fs::remove(offer.peakFile, ec);
    return -1;
  }
  // The peak file becomes the file's own cache, with the file's time so that it counts as current
  // (nothing may still be writing under that name).
  peakWrites_.Wait();
  const std::string cache = arl::SwapExtension(file, "vtp");
  // `ec` carries through each step: a failed time read skips the rename, and a failed rename skips
  // setting the time.
  const auto stamp = fs::last_write_time(file, ec);
  if (!ec) fs::rename(offer.peakFile, cache, ec);
  if (!ec) fs::last_write_time(cache, stamp, ec);
  if (ec) {
    fs::remove(offer.peakFile, ec);
    fs::remove(cache, ec);
    return -1;
  }
  // Other controls still sharing the old peaks release them before the new ones load. `control`
  // itself is skipped.
  for (TARL32WaveDisplay* other : offer.alsoShowing)
    if (other != nullptr && other != control) other->ReleasePeaks();
  int code = control->StartLoadPeaks(Q(cache));
  if (code == 0) code = WaitForPeakJob(control, caption);
  if (code != 0) fs::remove(cache, ec);  // not what the file holds: built afresh instead
  return code;
}

int TEditorPeaks::BuildPeaks(TARL32WaveDisplay* control, const std::string& file, bool cacheAllowed,
                             const QString& caption, bool open) {
  // A failed load also withdraws any pending offer, so its peak file is deleted.
  if (open) {
    const int code = control->LoadWaveFile(Q(file));
    if (code != 0) {
      WithdrawPeaks();
      ShowDisplayError(code);
      return code;
    }
  }
  // The offer is used only when it names this file and the control shows that file. It is taken
  // out of offer_ before use, so it is consumed even if it fails, and then the cache or a fresh
  // build follows.
  if (offer_ && offer_->waveFile == file && S(control->WaveFileName) == file) {
    PeakOffer offer = std::move(*offer_);
    offer_.reset();
    if (LoadOfferedPeaks(control, file, std::move(offer), caption) == 0) return 0;
  }
  // The cache is named after the control's own wave file with the extension swapped to vtp.
  const std::string cache = arl::SwapExtension(S(control->WaveFileName), "vtp");
  if (cacheAllowed) {
    peakWrites_.Wait();
    if (control->LoadPeakFile(Q(cache)) == 0) return 0;
  }
  int code = control->StartBuildPeaks();
  if (code == 0) code = WaitForPeakJob(control, caption);
  if (code != 0) {
    ShowDisplayError(code);
    return code;
  }
  // New peaks of a non-empty file are queued for writing with no time stamp given.
  if (control->TotalSamples() > 0) SavePeaksLater(*control, cache);
  return 0;
}

// The zoom, whether it was at MaxZoomLevel, and the first sample are read before BuildPeaks can
// reset them. The workspace's cache is never used here.
int TEditorPeaks::RebuildViews(TLoadedFilesInfoStruct& record, bool keepZoom, bool open) {
  TARL32WaveDisplay* d = record.Display;
  const uint32_t zoom = d->ZoomLevel();
  const bool wasMax = zoom >= d->MaxZoomLevel();
  const uint32_t left = d->LeftSamplePos();
  int code = BuildPeaks(d, record.WorkspaceFile, false, QStringLiteral("Building Peaks..."), open);
  if (code != 0) return code;
  if (d->TotalSamples() > 0) {
    // With keepZoom and a zoom below the maximum, both the zoom and the first sample are kept.
    // With keepZoom at the maximum, MaxZoomLevel is used and the first sample is kept. Without
    // keepZoom, it draws at MaxZoomLevel from sample 0.
    code = d->DrawWaveform(keepZoom && !wasMax ? zoom : d->MaxZoomLevel(), keepZoom ? left : 0);
    if (code != 0) {
      ShowDisplayError(code);
      return code;
    }
  } else {
    d->update();
  }
  return ShowOverview(record, record.WorkspaceFile, false);
}

void TEditorPeaks::DeleteLater(const std::string& path) {
  // RemoveNameNow(path) is evaluated on the calling thread, and what it returns is posted to
  // housekeeping_.
  if (!path.empty()) housekeeping_.Post(ed::RemoveNameNow(path));
}

void TEditorPeaks::SavePeaksLater(const TARL32WaveDisplay& control, const std::string& path,
                                  std::optional<fs::file_time_type> stamp) {
  // The shared pointer keeps the cache alive for the background write even if the control lets go
  // of it.
  std::shared_ptr<const arl::display::PeakCache> cache = control.SharedPeakCache();
  if (cache->Empty()) return;
  peakWrites_.Post([cache = std::move(cache), path, stamp] {
    // The time stamp is applied only after a successful write.
    if (arl::display::WritePeakFile(path, *cache) == 0 && stamp) {
      std::error_code ec;
      fs::last_write_time(path, *stamp, ec);
    }
  });
}

int TEditorPeaks::ShowOverview(TLoadedFilesInfoStruct& record, const std::string& file, bool cacheAllowed) {
  arl::TARL32Overview* o = record.Overview;
  int code = o->LoadWaveFile(Q(file));
  if (code != 0) {
    ShowDisplayError(code);
    return code;
  }
  // The overview shows the same peaks as the waveform; they are built only when the waveform
  // has none for this file.
  if (o->SharePeaksOf(*record.Display) != 0) {
    code = BuildPeaks(o, file, cacheAllowed, QStringLiteral("Building Overview Peaks..."), false);
    if (code != 0) return code;
  }
  // The whole file is drawn at MaxZoomLevel, and the draw's code is not checked.
  if (o->TotalSamples() > 0) o->DrawWaveform(o->MaxZoomLevel(), 0);
  return 0;
}

void TEditorPeaks::PointAtWorkspace(TLoadedFilesInfoStruct& record) {
  if (record.Display->WaveFileName != Q(record.WorkspaceFile)) record.Display->WaveFileName = Q(record.WorkspaceFile);
  if (record.Overview->WaveFileName != Q(record.WorkspaceFile)) record.Overview->WaveFileName = Q(record.WorkspaceFile);
}
