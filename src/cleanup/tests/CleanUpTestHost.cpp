/*
 * Implements the test clean-up host, the wizard playback double and the dialog script used by the
 * flow tests. TestHost runs each effect through RunEffectJob with a body that targets the
 * workspace, answers every audition from its `pages` queue while logging the kind, the request's
 * input and the result, and commits kept results with the original going to undo.wav. DialogScript
 * polls every 10 ms for an active modal settings dialog and hands it to the next scripted step. A
 * script must exist before the flow opens a settings dialog and stay alive until the flow returns,
 * or the dialog is never answered.
 */
#include "CleanUpTestHost.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QTimer>

#include <atomic>

#include "AudioEngine.h"
#include "EffectCommit.h"
#include "EffectJob.h"
#include "TempFiles.h"
#include "WaveFile.h"

namespace cleanuptest {

namespace fs = std::filesystem;

TestHost::TestHost(const fs::path& f, const std::string& ws)
    : folder(f), workspace(ws), undo((f / "undo.wav").string()) {}

// The format is read from the workspace header on each call, so after a commit it describes the
// file now in the workspace.
arl::cleanup::CleanUpFile TestHost::CurrentFile() {
  arl::WaveFormat format;
  arl::GetWaveFileInfo(workspace, nullptr, &format);
  return {workspace, format.channels, format.samplesPerSec, format.bitsPerSample};
}

int TestHost::ApplyEffect(arl::TVOCREDUCER_PARAMS_STRUCT& req) {
  std::atomic<arl::Job*> current{nullptr};
  arl::EffectJobRequest job;
  job.kind = arl::JobKind::BuiltInEffect;
  job.object = &req;
  // The target is built inside the body, so the workspace format is read when the job runs rather
  // than when the request is made.
  job.body = [this, &req](arl::Job& j) {
    arl::EffectTarget target;
    target.workspacePath = workspace;
    target.undoPath = undo;
    arl::GetWaveFileInfo(workspace, nullptr, &target.format);
    target.tempFolder = folder.string();
    return arl::DoVREffectProcessing(req, j, target);
  };
  return arl::RunEffectJob(current, job, "Applying effect...", nullptr);
}

int TestHost::Audition(int32_t kind, const std::string& result, int& playback) {
  // No playback is ever reported back to the flow.
  playback = 0;
  auditionKinds.push_back(kind);
  // Records which file the effect of this page read; with no request attached the entry is an
  // empty string.
  auditionInputs.push_back(request != nullptr ? request->inputFilePath : std::string());
  results.push_back(result);
  if (atAudition) atAudition(result);
  // A page queue that has run out answers Cancel, so a test that scripts too few pages ends with
  // the flow's cancel path.
  if (pages.empty()) return arl::cleanup::kPageCancel;
  const int page = pages.front();
  pages.pop_front();
  return page;
}

int TestHost::KeepResult(const std::string& result) {
  // Counted before committing, so a failed commit is still counted as a keep.
  ++keeps;
  arl::EffectTarget target;
  target.workspacePath = workspace;
  target.undoPath = undo;
  return arl::CommitEffectResult(target, result);
}

std::string TestHost::NewTempFile() { return arl::CreateTempFile(folder.string(), arl::kTempPrefixEditor); }

int TestHost::MakeTwoChannelCopy(const std::string& source, const std::string& output) {
  // The output path is recorded before converting, so a test can check that the copy was deleted
  // even when the conversion failed.
  prepared.push_back(output);
  const arl::cleanup::CleanUpFile file = CurrentFile();
  arl::engine::EditHandle handle = 0;
  // Keeps the workspace's rate and bit depth and changes only the channel count, to 2.
  int code = arl::engine::AudioChangeFormat(source.c_str(), file.sampleRate, file.bitsPerSample, 2, &handle, 0,
                                            output.c_str());
  if (code == 0) {
    // Waits with no time limit (-1); the exit reason then becomes the return code, and the handle
    // is closed only when the conversion started.
    arl::engine::AudioEditWaitForProcess(handle, -1);
    code = arl::engine::AudioEditGetReasonForProcessExit(handle);
    arl::engine::AudioEditCloseHandle(&handle);
  }
  return code;
}

std::set<std::string> TestHost::Files() const {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

int TestWizardUi::PlayInDialog(const std::string& file) {
  played.push_back(file);
  return playResult;
}

DialogScript::DialogScript() : timer_(new QTimer) {
  timer_->setInterval(10);
  // The timer runs on the GUI event loop, which keeps turning inside a dialog's exec, so the poll
  // sees the modal dialog; other modal widgets, or an empty script, are left alone.
  QObject::connect(timer_, &QTimer::timeout, [this] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || dialog->objectName() != QStringLiteral("CleanupSettingsDialog") || steps_.empty()) return;
    const auto step = std::move(steps_.front());
    steps_.pop_front();
    ++answered_;
    // The step may change the dialog's controls before its answer accepts or rejects it.
    step(*dialog) ? dialog->accept() : dialog->reject();
  });
  timer_->start();
}

DialogScript::~DialogScript() { delete timer_; }

void DialogScript::Accept(int times) {
  for (int i = 0; i < times; ++i) Then([](QDialog&) { return true; });
}

double SpinValue(QDialog& dialog, const char* name) {
  auto* box = dialog.findChild<QDoubleSpinBox*>(QString::fromLatin1(name));
  return box != nullptr ? box->value() : -1.0;
}

void SetSpinValue(QDialog& dialog, const char* name, double value) {
  if (auto* box = dialog.findChild<QDoubleSpinBox*>(QString::fromLatin1(name))) box->setValue(value);
}

}  // namespace cleanuptest
