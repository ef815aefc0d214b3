// The editor's effects: the plug-ins found in the program's folder, the Effects menu, the More
// Effects pop-up and the five quick buttons, and the plug-in flow over the current file (its
// dialog, the run behind "Applying effect...", the commit through the apply-result service).
// May call: the window (IEditorWindow), TEditorDocuments, TEditorEditing (ApplyResult). Not the
// transport.
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "EffectFlow.h"
#include "EffectLibrary.h"
#include "EffectMenu.h"

class IEditorWindow;
class QMenu;
class QtEffectMenuHost;
class TEditorDocuments;
class TEditorEditing;
class TProgressBarForm;
class TEffectResultPeaks;

class TEditorEffects : public QObject, private arl::EffectFlowHost {
  Q_OBJECT
 public:
  TEditorEffects(IEditorWindow& window, TEditorDocuments& documents, TEditorEditing& editing);
  ~TEditorEffects() override;

  // Loads the program's plug-ins (a broken one is left out) with their menu items, once: run as
  // the window has come up, or earlier by the first command that needs them.
  void LoadPluginsOnce();
  void AddEffectMenuItems();
  void FreeEffectMenuItems();
  void UnloadPlugins();

  // The More Effects button: the pop-up just below it.
  void MoreEffectsButtonClick();
  // Quick button 1..5.
  void EffectsButtonClick(int button);
  // The clean-up tools' flows by engine kind (16, 256, 4096); until set, their items do nothing.
  void SetCleanUpFlow(std::function<void(int kind)> flow);

  arl::TEffectLibraryList& Libraries() {
    LoadPluginsOnce();
    return libraries_;
  }
  arl::TEffectMenus& Menus() { return *menus_; }
  std::atomic<arl::Job*>& CurrentJob() { return currentJob_; }
  // The effect progress dialog for runs started elsewhere (burn preparation's normalising).
  void ShowJobProgress(const std::string& caption, const arl::EffectJobPollFunction& poll) { ShowProgress(caption, poll); }

  // Runs the plug-in effect flow over the current file: 0, 129 or the message shown.
  int RunPluginEffect(arl::TEffectLibraryInfoStruct& record);
  // The current file as a run sees it.
  void DescribeCurrentFile(arl::EffectTarget& target) override;
  // Worker bodies and the commit with progress for the clean-up tools (see EffectCommit.h).
  int DoEffectProcessing(arl::TEffectLibraryInfoStruct& record, arl::Job& job);
  int DoVREffectProcessing(arl::TVOCREDUCER_PARAMS_STRUCT& request, arl::Job& job);
  int DoVREffectSave(arl::TVOCREDUCER_PARAMS_STRUCT& request, arl::Job& job);
  int DoVREffectSaveWithProgressBar(arl::TVOCREDUCER_PARAMS_STRUCT& request, const std::string& caption);
  // Runs a clean-up tool's engine behind "Applying effect..." (shows nothing; 129 disables Undo).
  int ApplyBuiltInEffect(arl::TVOCREDUCER_PARAMS_STRUCT& request);
  // Keeps a clean-up tool's finished result as the current file's content (one undo step, the
  // redisplay); false when it could not (the result file is gone then, the message shown).
  bool KeepBuiltInResult(const std::string& result) { return CommitResult(result, AtMaximumZoom()); }

 private:
  // arl::EffectFlowHost
  bool ReadyForEffect() override;
  ArlWindowHandle DialogParent() override;
  bool AtMaximumZoom() override;
  void ShowProgress(const std::string& caption, const arl::EffectJobPollFunction& poll) override;
  void JobEnded() override;
  bool CommitResult(const std::string& result, bool wasMaximumZoom) override;
  void ShowWorkspaceAgain() override;
  void SetUndoEnabled(bool enabled) override;

  IEditorWindow& window_;
  TEditorDocuments& docs_;
  TEditorEditing& editing_;
  arl::TEffectLibraryList libraries_;
  bool pluginsLoaded_ = false;
  std::unique_ptr<QtEffectMenuHost> menuHost_;
  std::unique_ptr<arl::TEffectMenus> menus_;
  std::atomic<arl::Job*> currentJob_{nullptr};
  // During a plug-in flow: the peaks of its result, worked out while the run writes it.
  bool inPluginFlow_ = false;
  TProgressBarForm* progress_ = nullptr;  // the progress dialog while one is up
  std::unique_ptr<TEffectResultPeaks> resultPeaks_;
};
