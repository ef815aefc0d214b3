// Change Format: the format helper's dialog, its conversion job under the progress dialog with
// Cancel, and the commit of the converted file, shown whole.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "AppBusy.h"
#include "CodeTables.h"
#include "EditorDocuments.h"
#include "EditorRecord.h"
#include "EditorEditing.h"
#include "EditorTools.h"
#include "EditorWindow.h"
#include "ErrorMessage.h"
#include "FileJobs.h"
#include "FmtHlpCodes.h"
#include "Job.h"
#include "ProgressBarForm.h"
#include "ResultCodes.h"

namespace {

// Shown when VTFmtHlp cannot be loaded: the helper's catch-all message, which names it.
constexpr int kMsgFormatHelperFailed = 449;
// The size the format dialog is first offered: a bare WAVEFORMATEX.
constexpr uint32_t kFirstBufferBytes = 18;

}  // namespace

int TEditorTools::RunConversion(uint32_t handle) {
  const arl::editor::FormatHelperLibrary::Api* api = helper_.Load();
  arl::Job job;
  job.parameters = &handle;
  job.Start(arl::JobKind::FormatConversion);
  // A conversion already over when checked needs no progress dialog; otherwise the dialog polls
  // the helper until the job ends or Cancel is pressed.
  if (api->ProcessIsOver(handle) == 1) {
    job.reason = api->GetReasonForProcessExit(handle);
    job.state = arl::JobState::Finished;
  } else {
    TProgressBarForm dialog(window_.Widget());
    dialog.Run(QStringLiteral("Changing Format..."), true, [&job, api, handle](bool cancel) {
      // Cancel tells the helper and marks the job Cancelled with kCancelled as its error, which
      // decides the result later.
      if (cancel) {
        api->CancelPressed(handle);
        job.state = arl::JobState::Cancelled;
        job.error = arl::kCancelled;
      }
      // Only a Running job becomes Finished, so a cancel already recorded is not overwritten.
      if (job.state.load() == arl::JobState::Running && api->ProcessIsOver(handle) == 1) {
        job.reason = api->GetReasonForProcessExit(handle);
        job.state = arl::JobState::Finished;
      }
      job.progress = api->GetProcessProgress(handle);
      TProgressBarForm::PollResult r;
      r.progress = job.progress.load();
      r.state = job.state.load();
      return r;
    });
  }
  while (api->ProcessIsOver(handle) != 1) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (job.state.load() == arl::JobState::Running) job.reason = api->GetReasonForProcessExit(handle);
  int result = job.error.load();
  // A job error, such as a cancel, takes precedence; otherwise a non-zero exit reason is mapped to
  // a message number, and the message is shown here, so callers only clean up.
  if (result == 0 && job.reason.load() != 0) result = arl::FormatHelperCodeToMessage(job.reason.load());
  if (result != 0) arl::ShowErrorMessage(result);
  api->CloseHandle(handle);
  return result;
}

void TEditorTools::ChangeFormat() {
  if (!ToolAllowed(true)) return;
  arl::AppBusyScope busy;
  if (!docs_.EnsureEditable(true)) return;
  const arl::editor::FormatHelperLibrary::Api* api = helper_.Load();
  if (api == nullptr) {
    arl::ShowErrorMessage(kMsgFormatHelperFailed);
    return;
  }
  const std::string output = docs_.NewTempFile();
  // The dialog starts from the file's own format.
  const auto current = docs_.CurrentFile()->Format.Serialize();
  // The buffer is first offered at 18 bytes, zero-filled; the file's serialized format is copied
  // in, cut to that size when longer.
  std::vector<uint8_t> format(kFirstBufferBytes, 0);
  std::memcpy(format.data(), current.data(), std::min<std::size_t>(current.size(), format.size()));
  uint32_t size = static_cast<uint32_t>(format.size());
  int code = api->ShowConvertDialog(window_.Widget(), "Choose Format", format.data(), &size, 1);
  // The dialog is retried once, with the size the helper reported, only when it asked for more
  // room than offered.
  if (code == arl::fmthlp::kBufferTooSmall && size > format.size()) {
    format.resize(size, 0);
    code = api->ShowConvertDialog(window_.Widget(), "Choose Format", format.data(), &size, 1);
  }
  if (code != 0) {
    const int message = arl::FormatHelperCodeToMessage(code);
    // A cancelled dialog shows no message, but the temporary output is still removed, as on every
    // failure below.
    if (message != arl::kCancelled) arl::ShowErrorMessage(message);
    arl::editor::RemoveFile(output);
    return;
  }
  const std::string ws = docs_.CurrentFile()->WorkspaceFile;
  uint32_t handle = 0;
  code = api->Convert(ws.c_str(), output.c_str(), format.data(), &handle, 0);
  if (code != 0) {
    arl::ShowErrorMessage(arl::FormatHelperCodeToMessage(code));
    arl::editor::RemoveFile(output);
    return;
  }
  if (RunConversion(handle) != 0) {
    arl::editor::RemoveFile(output);
    return;
  }
  // The converted file replaces the document and is shown whole.
  editing_.ApplyResult(output, false, 0, 0, 0, TEditorEditing::Zoom::WholeFile);
}
