// The editor's update commands around the update-check component: Check For Update (one check at
// a time in this program, and across programs through a lock file named after the product), the
// stop at shutdown, and the installation of a downloaded package at the very end of shutdown.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "UpdateCheck.h"

namespace arl {

// A manual-reset event: signalled at creation; Wait returns while it is signalled.
class ManualResetEvent {
 public:
  explicit ManualResetEvent(bool signalled) : signalled_(signalled) {}
  void Set();
  void Reset();
  bool IsSet() const;
  void Wait();

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool signalled_;
};

class UpdateService {
 public:
  struct Options {
    std::string productTag = "ARL32";
    std::string productName = "Auralith";
    std::string programFolder;  // empty: the program's own folder
    std::string lockFolder;     // empty: the system's temporary folder
    UpdatePublicKey key = VendorUpdateKey();
    // The check itself; empty: RealCheckForUpdate(tag, name, ui, 0, 1).
    std::function<int(UpdateUi&)> check;
    // Ends the program when the component's data library is missing.
    std::function<void()> endApplication;
  };

  UpdateService(Options options, UpdateUi& ui);
  ~UpdateService();
  UpdateService(const UpdateService&) = delete;
  UpdateService& operator=(const UpdateService&) = delete;

  // Check For Update. Nothing when a check runs already (false). When the data library is missing
  // the user is told and the program ends (false). Otherwise the check starts on its worker.
  bool CheckForUpdate();
  bool Running() const { return running_.load(); }
  // The result of the last finished check (an update code), -1 before any.
  int LastResult() const { return lastResult_.load(); }

  // Shutdown: ends a running check and waits until none runs (the event is signalled). A check
  // asked for afterwards (the close was cancelled) runs normally.
  void StopCheck();
  // The very end of shutdown: installs a verified package beside the program, if one is there.
  int InstallAtExit();

  std::string LockFilePath() const;
  std::string DataLibraryPath() const;

 private:
  void Work();

  Options options_;
  UpdateUi& ui_;
  std::atomic<bool> running_{false};
  std::atomic<int> lastResult_{-1};
  ManualResetEvent idle_{true};
  std::thread worker_;
};

}  // namespace arl
