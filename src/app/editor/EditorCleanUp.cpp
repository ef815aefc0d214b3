/*
 * Connects the shared clean-up flows to the editor: the constructor installs the engines and
 * registers RunCleanUp as the clean-up callback of TEditorEffects. The CleanUpHost overrides then
 * answer the flows with the current file's format, the selection or caret range, apply and keep
 * calls into TEditorEffects, temp files, audition pages and help. Both entry points refuse to
 * start while IsWizardPlaying is set, and each holds a WizardScope for its run. While the flag is
 * set, the event filter hands the window's playback-ended message to route_ instead of the window.
 * The destructor clears the callback and removes the filter, so effects_ is not left holding a
 * lambda that points at a destroyed object.
 */
#include "EditorCleanUp.h"

#include <QEvent>

#include "AppBusy.h"
#include "AudioEngine.h"
#include "AuditionForm.h"
#include "CleanUpEngines.h"
#include "EditorDocuments.h"
#include "EditorEffects.h"
#include "EditorRecord.h"
#include "EditorWindow.h"
#include "EffectFlow.h"
#include "EngineEditRun.h"
#include "ResultCodes.h"
#include "VOCReducerHelpForm.h"
#include "VRUIForm.h"
#include "VocalReducer.h"
#include "WindowMessages.h"
#include "display/WaveDisplay.h"

namespace cu = arl::cleanup;

namespace {

// `IsWizardPlaying` for the duration of a clean-up tool.
class WizardScope {
 public:
  // Sets the flag when built and clears it when destroyed, so any return or exception out of a
  // tool leaves it false. Copying is deleted, so only one scope clears the flag.
  explicit WizardScope(IEditorWindow& window) : window_(window) { window_.IsWizardPlaying = true; }
  ~WizardScope() { window_.IsWizardPlaying = false; }
  WizardScope(const WizardScope&) = delete;
  WizardScope& operator=(const WizardScope&) = delete;

 private:
  IEditorWindow& window_;
};

}  // namespace

TEditorCleanUp::TEditorCleanUp(IEditorWindow& window, TEditorDocuments& documents, TEditorEffects& effects)
    : window_(window), docs_(documents), effects_(effects) {
  cu::InstallEngines();
  // The lambda captures this, which is why the destructor resets the flow before the object goes
  // away.
  effects_.SetCleanUpFlow([this](int kind) { RunCleanUp(kind); });
  // Widget() may be null; then no filter is installed and playback-ended messages are never
  // rerouted.
  if (QWidget* w = window_.Widget()) w->installEventFilter(this);
}

TEditorCleanUp::~TEditorCleanUp() {
  effects_.SetCleanUpFlow({});
  if (QWidget* w = window_.Widget()) w->removeEventFilter(this);
}

bool TEditorCleanUp::eventFilter(QObject* watched, QEvent* event) {
  // Only the window's own playback-ended message is consumed, and only while a tool runs. All
  // other events and watched objects go to the base implementation.
  if (watched == window_.Widget() && window_.IsWizardPlaying &&
      event->type() == arl::MessageEventType(arl::kMsgPlaybackEnded)) {
    route_.PlaybackEnded();
    return true;  // nothing else happens while a clean-up tool runs
  }
  return QObject::eventFilter(watched, event);
}

int TEditorCleanUp::RunCleanUp(int kind) {
  // Re-entry guard: a request that arrives while a tool is already running is ignored.
  if (window_.IsWizardPlaying) return 0;
  WizardScope wizard(window_);
  return cu::RunMenuFlow(request_, kind, *this);
}

int TEditorCleanUp::VocalReducerMenuClick() {
  // ReadyForEffect runs before the busy scope and the wizard flag are set, so a refusal leaves
  // both untouched.
  if (window_.IsWizardPlaying || !ReadyForEffect()) return 0;
  arl::AppBusyScope busy;
  WizardScope scope(window_);
  cu::VocalReducerWizard wizard(request_, *this);
  int answer = cu::kWizardNone;
  {
    TVRUIForm form(wizard, route_, PlayRange(), window_.Widget());
    // Help opens on the page last shown, and ShowHelp stores the page the user ends on.
    form.onHelp = [this] { ShowHelp(helpPage_); };
    if (QWidget* w = window_.Widget()) {
      // Centres the form on the window. For example, a 400x300 form on a window centred at
      // (800,500) moves to (600,350).
      form.move(w->geometry().center() - QPoint(form.width() / 2, form.height() / 2));
    }
    answer = form.Run();
  }
  return wizard.Finish(answer);
}

bool TEditorCleanUp::ReadyForEffect() {
  // Refuses during playback, during recording, or with no file; otherwise the answer is whatever
  // EnsureEditable returns.
  if (window_.IsPlaying || window_.IsRecording || docs_.CurrentFile() == nullptr) return false;
  return docs_.EnsureEditable(true);
}

cu::CleanUpFile TEditorCleanUp::CurrentFile() {
  // With no current file, the returned struct keeps its default field values.
  cu::CleanUpFile file;
  if (const TLoadedFilesInfoStruct* record = docs_.CurrentFile()) {
    file.workspace = record->WorkspaceFile;
    file.channels = record->Format.channels;
    file.sampleRate = record->Format.samplesPerSec;
    file.bitsPerSample = record->Format.bitsPerSample;
  }
  return file;
}

ArlWindowHandle TEditorCleanUp::DialogParent() { return window_.Widget(); }

int TEditorCleanUp::ApplyEffect(arl::TVOCREDUCER_PARAMS_STRUCT& request) { return effects_.ApplyBuiltInEffect(request); }

cu::PlayRange TEditorCleanUp::PlayRange() const {
  const TLoadedFilesInfoStruct* record = docs_.CurrentFile();
  // With no file or no display, returns a default-constructed PlayRange.
  if (record == nullptr || record->Display == nullptr) return {};
  const auto* d = record->Display;
  return cu::EditorPlayRange(d->SelectionStartPos(), d->SelectionEndPos(), d->CaretPositionBySamples(),
                             d->TotalSamples());
}

int TEditorCleanUp::Audition(int32_t kind, const std::string& result, int& playback) {
  // playback is reset to 0 here, and nothing else in this method sets it.
  playback = 0;
  const AuditionTexts* texts = AuditionTextsOf(kind);
  // A kind without audition texts is reported as a cancelled page.
  if (texts == nullptr) return cu::kPageCancel;
  TCleanUpAuditionForm page(*texts, route_, result, PlayRange(), window_.Widget());
  page.adjustSize();
  // Centred vertically on the window, 15 pixels right of the waveform frame's left edge.
  if (QWidget* w = window_.Widget()) {
    int left = w->geometry().left();
    // Uses the display's global left edge when there is one, else the window's own left edge.
    if (const TLoadedFilesInfoStruct* record = docs_.CurrentFile(); record != nullptr && record->Display != nullptr)
      left = record->Display->mapToGlobal(QPoint(0, 0)).x();
    page.move(left + 15, w->geometry().center().y() - page.height() / 2);
  }
  page.onHelp = [this](int helpPage) { ShowHelp(helpPage); };
  return page.Run();
}

int TEditorCleanUp::KeepResult(const std::string& result) {
  // Turns the boolean from KeepBuiltInResult into 0 or kEffectFileInUse.
  return effects_.KeepBuiltInResult(result) ? 0 : arl::kEffectFileInUse;
}

std::string TEditorCleanUp::NewTempFile() { return docs_.NewTempFile(); }

int TEditorCleanUp::MakeTwoChannelCopy(const std::string& source, const std::string& output) {
  const TLoadedFilesInfoStruct* record = docs_.CurrentFile();
  if (record == nullptr) return arl::kEffectReadFailed;
  // Keeps the current file's rate and bit depth and forces the copy to two channels.
  const uint32_t rate = record->Format.samplesPerSec;
  const int bits = record->Format.bitsPerSample;
  return arl::editor::RunEngineEdit(
      window_.Widget(),
      [&](arl::engine::EditHandle* h) {
        return arl::engine::AudioChangeFormat(source.c_str(), rate, bits, 2, h, 0, output.c_str());
      },
      QString::fromLatin1(cu::kPreparingCaption));
}

void TEditorCleanUp::ShowError(int message) {
  // 0 and kCancelled are silent; every other code is reported.
  if (message != 0 && message != arl::kCancelled) arl::ShowEffectError(message);
}

void TEditorCleanUp::ShowHelp(int page) {
  TVOCReducerHelpForm help(window_.Widget());
  help.ShowPage(page);
  // Remembers the last page, so the vocal reducer form's help button reopens it next time.
  helpPage_ = help.CurrentPage();
}
