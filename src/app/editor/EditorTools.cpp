// Mute, Trim Silence and Insert Silence: the dialog, the engine operation on a worker under the
// progress dialog, and the commit through the apply-result service.
#include "EditorTools.h"

#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "AppBusy.h"
#include "EditorDocuments.h"
#include "EditorEditing.h"
#include "EditorView.h"
#include "EditorWindow.h"
#include "ErrorMessage.h"
#include "FileJobs.h"
#include "InsertSilenceForm.h"
#include "Job.h"
#include "MuteForm.h"
#include "ProgressBarForm.h"
#include "ResultCodes.h"
#include "SilenceOps.h"
#include "TrimSilenceForm.h"
#include "display/WaveDisplay.h"

namespace tools = arl::tools;

namespace {

constexpr int kMsgLowResources = 158;

// The dialog of a command, made for one use; nullptr (message 158 shown) when it cannot be made.
template <class Form, class... Args>
std::unique_ptr<Form> MakeForm(Args&&... args) {
  try {
    return std::make_unique<Form>(std::forward<Args>(args)...);
  } catch (const std::bad_alloc&) {
    arl::ShowErrorMessage(kMsgLowResources);
    return nullptr;
  }
}

// The selection of a display, (0, 0) when nothing is selected.
void SelectionOf(const arl::TARL32WaveDisplay* d, uint32_t& start, uint32_t& end) {
  start = d->SelectionStartPos();
  end = d->SelectionEndPos();
  if (start == end) start = end = 0;
}

}  // namespace

TEditorTools::TEditorTools(IEditorWindow& window, TEditorDocuments& documents, TEditorView& view,
                           TEditorEditing& editing)
    : QObject(window.Widget()), window_(window), docs_(documents), view_(view), editing_(editing) {}

// Every tool is refused while playing or recording. needsFile also requires an open current file.
// Insert Silence passes false because it can make a new file itself.
bool TEditorTools::ToolAllowed(bool needsFile) const {
  if (window_.IsPlaying || window_.IsRecording) return false;
  return !needsFile || docs_.CurrentFile() != nullptr;
}

// Progress and the cancel flag are shared through the job between the worker thread and the
// dialog's poll callback. result and done are atomics for the same reason.
template <class Work>
int TEditorTools::RunSilenceJob(const QString& caption, const std::string& output, Work work) {
  arl::Job job;
  job.Start(arl::JobKind::EngineEdit);
  std::atomic<int> result{0};
  std::atomic<bool> done{false};
  {
    // The dialog and the worker live in this inner block, so the worker is joined before the
    // dialog is destroyed. This matters because the worker queues PollNow on the dialog.
    TProgressBarForm dialog(window_.Widget());
    std::thread worker;
    try {
      // The lambda captures locals by reference. That holds only because the thread is joined
      // below, inside this block. After storing the result it queues PollNow, which runs on the
      // dialog's thread.
      worker = std::thread([&] {
        result = work(job);
        done = true;
        QMetaObject::invokeMethod(&dialog, &TProgressBarForm::PollNow, Qt::QueuedConnection);
      });
    } catch (const std::system_error&) {
      result = work(job);  // no worker to be had: run it here, without the dialog
      done = true;
    }
    // The modal dialog is shown only when a worker runs. Its callback, on the GUI thread, turns
    // Cancel into job.cancelRequested. It reports Cancelled, then Finished once done is set, then
    // Running otherwise.
    if (worker.joinable()) {
      dialog.Run(caption, true, [&job, &done](bool cancel) {
        if (cancel) job.cancelRequested = true;
        TProgressBarForm::PollResult r;
        r.progress = job.progress.load();
        r.state = cancel ? arl::JobState::Cancelled : done ? arl::JobState::Finished : arl::JobState::Running;
        return r;
      });
      worker.join();  // after a Cancel the operation stops at once and its output is gone
    }
  }
  int code = result.load();
  // A zero result with cancelRequested set means Cancel came after the operation had already
  // finished. The output file is removed and the code becomes kCancelled, so the caller never
  // commits it.
  if (code == 0 && job.cancelRequested.load()) {
    // Cancelled just as it ended: the result is not used.
    arl::editor::RemoveFile(output);
    code = arl::kCancelled;
  }
  // Every nonzero code is shown here, so callers only test for nonzero and return.
  if (code != 0) arl::ShowErrorMessage(code);
  return code;
}

void TEditorTools::Mute() {
  if (!ToolAllowed(true)) return;
  arl::AppBusyScope busy;
  // ToolAllowed(true) guarantees a current file here, so its channel count can be read.
  auto form = MakeForm<TMuteForm>(docs_.CurrentFile()->Info.channels, window_.Widget());
  if (!form || form->exec() != QDialog::Accepted) return;
  // The option is copied out and the form released, so the dialog is gone before the long
  // operation starts.
  const int option = form->choice().Option();
  form.reset();
  // false: after the commit the caret stays where it was.
  RunOverRange(QStringLiteral("Mute..."), false, [option](const std::string& ws, const std::string& output,
                                                         tools::FrameRange range, arl::Job& job) {
    return tools::MuteWave(ws, output, range, option, job);
  });
}

void TEditorTools::TrimSilence() {
  if (!ToolAllowed(true)) return;
  arl::AppBusyScope busy;
  auto form = MakeForm<TTrimSilenceForm>(window_.Widget());
  if (!form) return;
  // A nonzero loadMessage is shown, but the dialog still opens.
  if (form->value().loadMessage() != 0) arl::ShowErrorMessage(form->value().loadMessage());
  if (form->exec() != QDialog::Accepted) return;
  // After OK, a storeResult of 185 is shown as message 185. The command still goes on with the
  // threshold.
  if (form->value().storeResult() == 185) arl::ShowErrorMessage(185);
  const int threshold = form->value().Threshold();
  form.reset();
  // true: after the commit the caret goes to the start of the trimmed range.
  RunOverRange(QStringLiteral("Trim Silence..."), true, [threshold](const std::string& ws, const std::string& output,
                                                                   tools::FrameRange range, arl::Job& job) {
    return tools::TrimSilenceWave(ws, output, range, threshold, job);
  });
}

template <class Operation>
void TEditorTools::RunOverRange(const QString& caption, bool caretToRangeStart, Operation operation) {
  // The command ends here unless EnsureEditable(true) succeeds, before the workspace file is used.
  if (!docs_.EnsureEditable(true)) return;
  arl::TARL32WaveDisplay* d = docs_.CurrentFile()->Display;
  uint32_t start = 0, end = 0;
  SelectionOf(d, start, end);
  const tools::FrameRange range = tools::ToolRange(start, end, d->TotalSamples());
  // The caret is fixed before the job, so ApplyResult gets either the pre-edit caret or the range
  // start.
  const uint32_t caret = caretToRangeStart ? range.start : d->CaretPositionBySamples();
  const std::string ws = docs_.CurrentFile()->WorkspaceFile;
  const std::string output = docs_.NewTempFile();
  // The new content goes to a fresh temporary file. Only a zero code reaches ApplyResult, and any
  // failure has already been shown.
  if (RunSilenceJob(caption, output, [&](arl::Job& job) { return operation(ws, output, range, job); }) != 0) return;
  editing_.ApplyResult(output, false, 0, 0, caret);
}

void TEditorTools::InsertSilence() {
  if (!ToolAllowed(false)) return;
  arl::AppBusyScope busy;
  auto form = MakeForm<TInsertSilenceForm>(window_.Widget());
  if (!form) return;
  if (form->value().loadMessage() != 0) arl::ShowErrorMessage(form->value().loadMessage());
  if (form->exec() != QDialog::Accepted) return;
  const uint32_t lengthMs = form->value().DurationMs();
  form.reset();
  // Without a current file a new one is made. A nonzero FileNew code, or still no current file,
  // ends the command.
  if (docs_.CurrentFile() == nullptr && (docs_.FileNew() != 0 || docs_.CurrentFile() == nullptr)) return;
  if (!docs_.EnsureEditable(true)) return;
  arl::TARL32WaveDisplay* d = docs_.CurrentFile()->Display;
  uint32_t start = 0, end = 0;
  SelectionOf(d, start, end);
  // The position box's reading is clamped to the file's total before narrowing to 32 bits. A typed
  // value past the end therefore neither overflows nor points past the samples.
  const uint64_t box = std::min<uint64_t>(view_.ReadPosition(1), d->TotalSamples());
  const uint32_t position = tools::InsertPosition(start, end, static_cast<uint32_t>(box));
  // The pre-edit total is kept so SelectionAfterInsert can compare it with the total read after
  // ApplyResult.
  const uint32_t oldTotal = d->TotalSamples();
  const std::string ws = docs_.CurrentFile()->WorkspaceFile;
  const std::string output = docs_.NewTempFile();
  const int code = RunSilenceJob(QStringLiteral("Inserting Silence..."), output, [&](arl::Job& job) {
    return tools::InsertSilenceWave(ws, output, position, lengthMs, job);
  });
  if (code != 0) return;
  // If ApplyResult returns false, the selection and caret are left untouched.
  if (!editing_.ApplyResult(output, false, 0, 0, position)) return;
  const tools::SelectionAfter after = tools::SelectionAfterInsert(position, oldTotal, d->TotalSamples());
  // A selection is set only when SelectionAfterInsert gives a non-empty span.
  if (after.end > after.start) {
    d->SetSelection(after.start, after.end);
    view_.SelectionChanged(after.start, after.end);
  }
  d->SetCaretPositionBySamples(after.caret);  // after the selection, which moves the caret to its end
  view_.ShowPosition(d->CaretPositionBySamples(), 1);
  view_.SyncOverviewFrame();
}
