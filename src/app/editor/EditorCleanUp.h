// The editor's clean-up tools: Center Channel Removal, Note Scrubber and Mono to Stereo from the
// Effects menu (through TEditorEffects' clean-up seam) and Tools > Vocal Reducer, with their
// audition pages, the wizard and its help. The flows are src/cleanup's; this part answers them
// with the current file, the runs of TEditorEffects, the apply-result service and the forms.
// While a tool runs (`IsWizardPlaying`) the end of playback goes to its page, not the transport.
// May call: the window (IEditorWindow), TEditorDocuments, TEditorEffects (runs, keep).
#pragma once

#include <QObject>

#include <string>

#include "AuditionPlayback.h"
#include "CleanUpFlow.h"
#include "EffectCommit.h"

class IEditorWindow;
class TEditorDocuments;
class TEditorEffects;

class TEditorCleanUp : public QObject, private arl::cleanup::CleanUpHost {
  Q_OBJECT
 public:
  TEditorCleanUp(IEditorWindow& window, TEditorDocuments& documents, TEditorEffects& effects);
  ~TEditorCleanUp() override;

  // The Effects-menu flow of a kind (16, 256, 4096): 0 kept (or nothing started), 129, or the
  // number shown.
  int RunCleanUp(int kind);
  // Tools > Vocal Reducer...: 0 kept (or nothing started), 129, or the number shown.
  int VocalReducerMenuClick();

  // The request the clean-up tools share for the whole run.
  arl::TVOCREDUCER_PARAMS_STRUCT& Request() { return request_; }
  arl::cleanup::PlaybackEndRoute& PlaybackRoute() { return route_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // arl::cleanup::CleanUpHost
  bool ReadyForEffect() override;
  arl::cleanup::CleanUpFile CurrentFile() override;
  ArlWindowHandle DialogParent() override;
  int ApplyEffect(arl::TVOCREDUCER_PARAMS_STRUCT& request) override;
  int Audition(int32_t kind, const std::string& result, int& playback) override;
  int KeepResult(const std::string& result) override;
  std::string NewTempFile() override;
  int MakeTwoChannelCopy(const std::string& source, const std::string& output) override;
  void ShowError(int message) override;

  arl::cleanup::PlayRange PlayRange() const;
  void ShowHelp(int page);

  IEditorWindow& window_;
  TEditorDocuments& docs_;
  TEditorEffects& effects_;
  arl::TVOCREDUCER_PARAMS_STRUCT request_;
  arl::cleanup::PlaybackEndRoute route_;
  int helpPage_ = 0;
};
