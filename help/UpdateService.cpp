/*
 * Runs an update check on a background thread, one per service at a time and one across running
 * copies at a time through a lock file. CheckForUpdate claims running_, checks that the data
 * library exists and starts Work. Work waits for the lock, runs options_.check with the UI, stores
 * the result and clears running_. StopCheck requests an abort, waits on idle_ and joins; the
 * destructor calls it. ManualResetEvent is a flag that stays set until reset, with waiters woken
 * by a condition variable.
 */
#include "UpdateService.h"

#include <QDir>
#include <QLockFile>

#include <filesystem>

#include "ErrorMessage.h"
#include "ProgramFolder.h"
#include "UpdateCodes.h"
#include "UpdateFiles.h"

namespace arl {

void ManualResetEvent::Set() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = true;
  }
  // Notifies after releasing the lock, so woken waiters do not block on it again.
  cv_.notify_all();
}

void ManualResetEvent::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  signalled_ = false;
}

bool ManualResetEvent::IsSet() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return signalled_;
}

void ManualResetEvent::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate returns at once when already set and ignores spurious wakeups.
  cv_.wait(lock, [this] { return signalled_; });
}

UpdateService::UpdateService(Options options, UpdateUi& ui) : options_(std::move(options)), ui_(ui) {
  // Empty options take defaults: the running program's folder and the system temp folder.
  if (options_.programFolder.empty()) options_.programFolder = ProgramFolder();
  if (options_.lockFolder.empty()) options_.lockFolder = QDir::tempPath().toStdString();
  if (!options_.check) {
    // The default check reads options_ at call time, so it relies on the service living until
    // StopCheck joins the worker.
    options_.check = [this](UpdateUi& talk) {
      return RealCheckForUpdate(options_.productTag.c_str(), options_.productName.c_str(), &talk, 0, 1);
    };
  }
}

UpdateService::~UpdateService() { StopCheck(); }

std::string UpdateService::LockFilePath() const {
  // Tag and name are joined without a separator: tag "x" and name "y" give "<lockFolder>/xy.lock".
  return (std::filesystem::path(options_.lockFolder) / (options_.productTag + options_.productName + ".lock")).string();
}

std::string UpdateService::DataLibraryPath() const {
  return UpdateFilesIn(options_.programFolder, options_.productTag).dataLibrary;
}

bool UpdateService::CheckForUpdate() {
  bool expected = false;
  // An atomic claim; a second call while a check runs returns false with no other effect.
  if (!running_.compare_exchange_strong(expected, true)) return false;
  std::error_code ec;
  if (!std::filesystem::exists(DataLibraryPath(), ec)) {
    running_.store(false);
    ShowText("Could not launch the " + options_.productName + " " +
                 std::filesystem::path(DataLibraryPath()).filename().string() + " " +
                 "has been deleted or missing, please reinstall the program.",
             options_.productName, PromptIcon::None);
    if (options_.endApplication) options_.endApplication();
    return false;
  }
  // running_ was clear, so the earlier Work has finished and joining only reclaims its thread
  // before it is reassigned.
  if (worker_.joinable()) worker_.join();  // the previous check has ended (running_ was clear)
  // Clears any abort left by a previous StopCheck, so it cannot cancel this run.
  ResetDownLoadAbort();
  idle_.Set();
  try {
    worker_ = std::thread([this] { Work(); });
  } catch (const std::system_error&) {
    // If the thread cannot start, the claim is released.
    running_.store(false);
    return false;
  }
  return true;
}

void UpdateService::Work() {
  idle_.Reset();
  // Stays cancelled when an abort comes before the lock is obtained.
  int rc = kUpdateCancelled;
  {
    // The lock file stands for the product's named mutex: checks of other running copies wait.
    QLockFile lock(QString::fromStdString(LockFilePath()));
    lock.setStaleLockTime(0);  // a long download keeps its lock; a crashed holder is found by its PID
    bool locked = false;
    while (!locked && !DownLoadAbortRequested()) locked = lock.tryLock(100);
    if (locked) {
      rc = options_.check(ui_);
      lock.unlock();
    }
  }
  lastResult_.store(rc);
  // running_ is cleared before idle_ is set, so once StopCheck wakes, a new CheckForUpdate can
  // claim.
  running_.store(false);
  idle_.Set();
}

void UpdateService::StopCheck() {
  AbortDownLoadProcess();
  // Waits until Work has left its lock wait or check, then joins the thread.
  idle_.Wait();
  if (worker_.joinable()) worker_.join();
}

int UpdateService::InstallAtExit() {
  return InstallUpdatePackage(options_.programFolder, options_.productTag, options_.key);
}

}  // namespace arl
