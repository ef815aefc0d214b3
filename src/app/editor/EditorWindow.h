// What the editor's parts (documents, editing, view, transport) may ask of the window they live
// in: its named controls, menu items and menus, the control states, the status bar and the
// transport flags. The window (TMainForm) implements it; no part includes the window's header.
// Modal questions go through the prompt seam (arl::Prompts()), dialogs are owned by Widget().
#pragma once

#include <QColor>
#include <QString>

#include <string>

class QAction;
class QMenu;
class QWidget;

class IEditorWindow {
 public:
  virtual ~IEditorWindow() = default;

  // The window itself: owner of dialogs, receiver of posted messages, its caption.
  virtual QWidget* Widget() = 0;
  // Named menu items, menus and controls (nullptr for an unknown name).
  virtual QAction* Item(const std::string& name) const = 0;
  virtual QMenu* Menu(const std::string& name) const = 0;
  virtual QWidget* Control(const std::string& name) const = 0;
  // The control-state table, and the status bar panels.
  virtual void SetControlState(int state) = 0;
  virtual void UpdateStatusBar(const QString& path, quint64 durationMs, bool clear, int channels, int bits,
                               quint32 rate) = 0;

  // Enables a menu item, else a button or other control, of that name.
  void SetItem(const char* name, bool enabled);

  // Transport flags.
  bool IsPlaying = false;
  bool IsPaused = false;
  bool StoppedByUser = false;
  bool IsRecording = false;
  bool IsTestingLevels = false;
  bool IsWizardPlaying = false;
  int PositionDisplayMode = 0;
  int RecordSourceIndex = 0;
  QColor ClipOnColor = QColor(255, 128, 0);
  QColor ClipOffColor = QColor(128, 128, 128);
};

namespace arl::editor {
// Shows the message of a waveform-display code (nothing for 0).
void ShowDisplayError(int code);
// File names between the engine's strings (local 8-bit) and Qt's.
inline QString Q(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }
inline std::string S(const QString& s) { return s.toLocal8Bit().toStdString(); }
}  // namespace arl::editor
