// Peak building and redisplay of one open file: its waveform and overview loaded and drawn, the
// .vtp peak caches read and written (written in the background), its format read, and the
// freeing of large temporary files in the background. Owned by TEditorDocuments; may call the
// window (IEditorWindow: dialog owner) and the display widgets, nothing else of the editor.
#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SerialWorker.h"

class IEditorWindow;
struct TLoadedFilesInfoStruct;
namespace arl {
class TARL32WaveDisplay;
}

class TEditorPeaks {
 public:
  explicit TEditorPeaks(IEditorWindow& window) : window_(window) {}
  ~TEditorPeaks();

  // Peaks already worked out for a file that is about to be shown anew (an effect's result):
  // a peak file of `frames` frames of this layout. `alsoShowing` lists the other controls that
  // share the peaks shown so far; they let go of them with the display.
  struct PeakOffer {
    std::string waveFile;
    std::string peakFile;
    uint16_t channels = 0;
    uint16_t bitsPerSample = 0;
    uint16_t blockAlign = 0;
    uint32_t frames = 0;
    std::vector<arl::TARL32WaveDisplay*> alsoShowing;
  };
  // The next BuildPeaks of the offer's file reads the offered peaks instead of building them
  // (when they still fit the file; otherwise it builds as usual).
  void OfferPeaks(PeakOffer offer);
  // Removes an offer not used (and its peak file).
  void WithdrawPeaks();

  // Loads `file` into `control` (when `open`) and builds its peaks under the progress dialog,
  // from the .vtp cache when `cacheAllowed` and it is current, or from the offer made for it.
  // 0 or the display's code (shown).
  int BuildPeaks(arl::TARL32WaveDisplay* control, const std::string& file, bool cacheAllowed, const QString& caption,
                 bool open);
  // Rebuilds the record's waveform from its workspace (keeping zoom and first sample when
  // `keepZoom`) and its overview.
  int RebuildViews(TLoadedFilesInfoStruct& record, bool keepZoom, bool open);
  // Loads `file` into the overview with the waveform's peaks (built only when it has none) and
  // draws the whole file.
  int ShowOverview(TLoadedFilesInfoStruct& record, const std::string& file, bool cacheAllowed);
  // Reads the format of `file` into the record (the engine's code shown when `show`).
  int ReadInfo(TLoadedFilesInfoStruct& record, const std::string& file, bool show);
  // Points the record's display and overview at its workspace.
  static void PointAtWorkspace(TLoadedFilesInfoStruct& record);
  // Writes the peaks `control` shows to `path` in the background; `stamp` becomes the file's time.
  void SavePeaksLater(const arl::TARL32WaveDisplay& control, const std::string& path,
                      std::optional<std::filesystem::file_time_type> stamp = std::nullopt);
  // Deletes a file (nothing for ""): its name goes now, its space is given back in the
  // background (large files take a while to go).
  void DeleteLater(const std::string& path);
  // Returns when every peak file asked for so far has been written.
  void WaitForPeakFiles() { peakWrites_.Wait(); }
  // Runs `work` on the housekeeping worker (settings writes, deletions): nobody waits for it.
  void Housekeeping(std::function<void()> work) { housekeeping_.Post(std::move(work)); }
  void WaitForHousekeeping() { housekeeping_.Wait(); }

 private:
  // Runs the control's peak job (started) under the progress dialog and commits it.
  int WaitForPeakJob(arl::TARL32WaveDisplay* control, const QString& caption);
  // Shows the offered peaks: 0, or non-zero when they cannot be used (nothing shown then).
  int LoadOfferedPeaks(arl::TARL32WaveDisplay* control, const std::string& file, PeakOffer offer,
                       const QString& caption);

  IEditorWindow& window_;
  std::optional<PeakOffer> offer_;
  // Peak files are written here; waited for before a peak file is read, moved or removed.
  arl::SerialWorker peakWrites_;
  // Deletions of large temporary files and settings writes (synced to disk): nobody waits.
  arl::SerialWorker housekeeping_;
};
