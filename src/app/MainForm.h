// The editor window: the main form of the program. Its controls, menus, keys, status bar and
// control states; start-up, shutdown, the command-line hand-over and the switching between the
// three windows.
#pragma once

#include <QColor>
#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ControlStates.h"
#include "EditorWindow.h"
#include "ParamBlock.h"

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TARL32RectBtnEx;
class TARL32TrackBarEx;
class TARL32VerticalLEDs;
class TCDBurnForm;
class TCDRipForm;
class TEditorDocuments;
class TEditorEditing;
class TEditorCleanUp;
class TEditorEffects;
class TEditorTools;
class TEditorTransport;
class TEditorView;
namespace arl {
struct Job;
struct TEffectLibraryInfoStruct;
struct TVOCREDUCER_PARAMS_STRUCT;
class TQtUpdateUi;
class UpdateService;
}  // namespace arl

class TMainForm : public QMainWindow, public IEditorWindow, private arl::ControlStateTarget {
  Q_OBJECT
 public:
  // Design size of the client area; also the minimum size.
  static constexpr int kDesignWidth = 649;
  static constexpr int kDesignHeight = 464;

  // `arguments`: the program's own command-line parameters (without the program name).
  explicit TMainForm(QStringList arguments = {}, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Whether the early initialisation succeeded (the program ends when it did not).
  bool initialised() const { return initialised_; }

  // The other two top-level windows (created after this one).
  void SetWindows(TCDRipForm* rip, TCDBurnForm* burn);
  // The Rip and Burn windows are made by these on first need (a switch, a file for the burn
  // list), not at start-up; the makers keep ownership.
  void SetWindowMakers(std::function<TCDRipForm*()> makeRip, std::function<TCDBurnForm*()> makeBurn);
  // Runs after every form exists. Its mixer start and the first FormShow follow once the window
  // is up (MainFormStartUp.cpp).
  void LateInitialisation();
  // Whether the start-up steps that wait for the window (mixer, first FormShow) have run.
  bool StartUpFinished() const { return !startUpPending_; }

  // A block handed over by a second instance: the answer to give it (true = 1).
  bool ReceiveHandOver(std::unique_ptr<arl::ParamBlock> block);
  // Handles message $04CB.
  void ProcessCommandLine(std::unique_ptr<arl::ParamBlock> block);

  // Operations other windows call.
  void SetControlState(int state) override;
  void UpdateStatusBar(const QString& path, quint64 durationMs, bool clear, int channels, int bits,
                       quint32 rate) override;
  void ApplyColorScheme();
  QString StatusPanelText(int panel) const;

  // Window switching (buttons and Window menu).
  void SwitchToRip();
  void SwitchToBurn(bool offerCurrentFile);
  // Messages 426 and 427: the current file offered to the burn list; false when the switch is
  // cancelled.
  bool OfferCurrentFileToBurn();
  // Shows the editor coming from `from` (placed at its position when `place`).
  void ShowFrom(QWidget* from, bool place);

  // The open-file operation of the loaded-files subsystem; until it is installed, opening a
  // file fails with a clear code and nothing changes.
  using OpenFileOperation = std::function<int(const std::string& path)>;
  void SetOpenFileOperation(OpenFileOperation operation) { openFile_ = std::move(operation); }
  // The editor's four parts: the open files, editing, the view and the transport (the transport
  // flags are the IEditorWindow members).
  TEditorDocuments* Documents() const { return documents_; }
  TEditorEditing* Editing() const { return editing_; }
  TEditorTools* Tools() const { return tools_; }
  TEditorView* View() const { return view_; }
  TEditorTransport* Transport() const { return transport_; }
  // The effect plug-ins, their menus and buttons, and effect runs over the current file.
  TEditorEffects* Effects() const { return effects_; }
  TEditorCleanUp* CleanUp() const { return cleanUp_; }

  // Effects (forwarded to the effects part).
  int DoEffectProcessing(arl::TEffectLibraryInfoStruct& record, arl::Job& job);
  int DoVREffectProcessing(arl::TVOCREDUCER_PARAMS_STRUCT& request, arl::Job& job);
  int DoVREffectSave(arl::TVOCREDUCER_PARAMS_STRUCT& request, arl::Job& job);
  int DoVREffectSaveWithProgressBar(arl::TVOCREDUCER_PARAMS_STRUCT& request, const std::string& caption);
  void AddEffectMenuItems();
  void FreeEffectMenuItems();

  // Named controls and items (for the editor's parts, the other windows and tests).
  QWidget* Widget() override { return this; }
  QAction* Item(const std::string& name) const override;
  QMenu* Menu(const std::string& name) const override;
  QWidget* Control(const std::string& name) const override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // ControlStateTarget
  void SetItemEnabled(const std::string& name, bool enabled) override;
  void SetItemVisible(const std::string& name, bool visible) override;
  void SetMenuItemsEnabled(const std::string& menu, bool enabled) override;

  void CreateControls();
  void CreateMenus();
  // The Help and Internet menus, About and Check For Update (MainFormHelp.cpp).
  void ConnectHelpCommands();
  void StopUpdateCheck();
  void InstallUpdateAtExit();
  // Makes the editor's parts and forwards the menus, buttons and bars to them.
  void CreateEditor();
  void DeleteEditor();
  void CreateStatusBar(QWidget* panel);
  bool EarlyInitialisation();
  void FormShow();
  void NoteExposure(QObject* watched, const QEvent* event);
  // The mixer start, then (when `show`) the FormShow that waited for it; once.
  void FinishStartUp(bool show);
  bool FormClose();
  void FormResize();
  void HandleKey(int key);
  void PostClick(QWidget* button);
  void ShowColorForm();
  void StopPlayback();
  void StopLevelTest();
  void PaintClippingLights();
  void RaiseVisibleWindow();

  QAction* AddItem(QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut = {});
  QMenu* AddMenu(QMenu* parentMenu, const char* name, const char* caption);
  template <typename T>
  T* Add(T* control, const char* name, int left, int top, int width, int height);

  QStringList arguments_;
  bool initialised_ = false;
  bool commandLinePending_ = false;
  bool startUpPending_ = false;  // the mixer start and the first FormShow wait for the window
  bool startUpQueued_ = false;
  bool songInfoChanged_ = false;
  TCDRipForm* Rip();
  TCDBurnForm* Burn();
  void WireRip(TCDRipForm* rip);
  void WireBurn(TCDBurnForm* burn);
  TCDRipForm* rip_ = nullptr;
  TCDBurnForm* burn_ = nullptr;
  std::function<TCDRipForm*()> makeRip_;
  std::function<TCDBurnForm*()> makeBurn_;
  OpenFileOperation openFile_;
  TEditorDocuments* documents_ = nullptr;
  TEditorView* view_ = nullptr;
  TEditorEditing* editing_ = nullptr;
  TEditorTools* tools_ = nullptr;
  TEditorTransport* transport_ = nullptr;
  TEditorEffects* effects_ = nullptr;
  TEditorCleanUp* cleanUp_ = nullptr;
  std::unique_ptr<arl::TQtUpdateUi> updateUi_;
  std::unique_ptr<arl::UpdateService> update_;

  QWidget* client_ = nullptr;
  std::map<std::string, QAction*> items_;
  std::map<std::string, QMenu*> menus_;
  std::map<std::string, QWidget*> controls_;
  std::map<std::string, QRect> designGeometry_;
  std::array<QLabel*, 6> statusPanels_{};
  QMenu* effectsPopupMenu_ = nullptr;
  QMenu* wavefileButtonsPopupMenu_ = nullptr;

  TARL32RectBtnEx* playButton_ = nullptr;
  TARL32RectBtnEx* pauseButton_ = nullptr;
  TARL32RectBtnEx* stopButton_ = nullptr;
  TARL32RectBtnEx* recordButton_ = nullptr;
  TARL32VerticalLEDs* ledRowLeft_ = nullptr;
  TARL32VerticalLEDs* ledRowRight_ = nullptr;
  QFrame* leftClipping_ = nullptr;
  QFrame* rightClipping_ = nullptr;
};
