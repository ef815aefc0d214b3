// The editor's view of the current file: zoom, scroll, the position and selection read-outs in
// both modes (minutes/seconds and samples), typed entry of positions, the overview frame, the
// time scale, the layout of the file displays and their colours.
// May call: the window (IEditorWindow) and TEditorDocuments (the current file, the status bar,
// the file buttons). Nothing else of the editor; the editing and transport parts call it.
#pragma once

#include <QObject>

#include <cstdint>

#include "EditorLogic.h"

class QEvent;
class QLineEdit;
class IEditorWindow;
class TEditorDocuments;
struct TLoadedFilesInfoStruct;
namespace arl {
class TARL32Scale;
}

class TEditorView : public QObject {
  Q_OBJECT
 public:
  TEditorView(IEditorWindow& window, TEditorDocuments& documents);

  // ---- zoom and scroll ----
  void ZoomIn();
  void ZoomOut();
  void ZoomToSelection();
  void ZoomToExtents();
  void ScrollLeft();
  void ScrollRight();
  uint32_t CurrentZoom() const;

  // ---- read-outs ----
  void SetPositionDisplayMode(int mode);  // 0 minutes/seconds, 1 samples
  void ShowPosition(uint64_t value, int unit);
  void ShowSelectionEnd(uint64_t value, int unit, int end);  // end 1 start, 2 end
  uint64_t ReadPosition(int unit) const;
  void OpenPositionEdit(int which);  // 0 position, 1 start, 2 end
  void ApplyPositionEdit(int which);
  void CloseEdits();

  // ---- following the current file ----
  void SyncScale();
  void SyncOverviewFrame();
  // The read-outs, time scale, overview frame and status bar of the file just made current (or
  // of none).
  void ShowCurrent();
  void SelectionChanged(quint32 start, quint32 end);
  void CaretChanged();
  void OverviewFrameChanged();

  // ---- the window's hooks ----
  void Layout();
  void ApplyColors();
  // The overview-moved message ($04CA); false for any other event.
  bool HandleEvent(QEvent* event);
  arl::TARL32Scale* Scale() const { return scale_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TLoadedFilesInfoStruct* Current() const;
  void SetZoomAndFirst(uint32_t zoom, uint32_t first);
  QLineEdit* EditBox(int which) const;
  arl::editor::Rate ConversionFormat() const;

  IEditorWindow& window_;
  TEditorDocuments& docs_;
  arl::TARL32Scale* scale_ = nullptr;
  bool isSyncingOverview_ = false;
  bool editsOpen_[3] = {false, false, false};
};
