// The update-check component: reads the signed manifest from an https address, compares the
// offered version with the installed one, asks the user, downloads the package beside the
// program with progress and cancel, and keeps it only when its size and SHA-256 match the
// verified manifest. The package is installed at exit (UpdateFiles.h). Runs on the caller's
// thread (the update-check worker) with its own event loop.
#pragma once

#include <QList>
#include <QSslCertificate>

#include <cstdint>
#include <string>

#include "UpdateVerify.h"

namespace arl {

// What the component needs to tell and ask the user; called on the checking thread.
class UpdateUi {
 public:
  virtual ~UpdateUi() = default;
  // A newer version is offered: true to download it. May return false when the check is aborted.
  virtual bool OfferUpdate(const std::string& installed, const std::string& offered) = 0;
  // Download progress in bytes (total 0 while unknown); the download ends.
  virtual void Progress(uint64_t received, uint64_t total) = 0;
  virtual void DownloadEnded() = 0;
  // A result for the user: information, or an error when `error` is set.
  virtual void Tell(const std::string& text, bool error) = 0;
};

struct UpdateEnvironment {
  std::string productTag = "ARL32";
  std::string productName = "Auralith";
  std::string programFolder;     // where the data library lives and the package is put
  std::string manifestUrl;       // https; the signature is at the same address + ".sig"
  std::string installedVersion;  // the data library's version
  UpdatePublicKey key{};
  QList<QSslCertificate> extraTrusted;  // trusted in addition to the system's authorities
  int stallSeconds = 30;                // a server silent this long counts as unreachable
};

// The whole check. `tellUpToDate`: also tell the user when there is nothing newer (a check the
// user asked for). Returns an UpdateCode.
int RunUpdateCheck(const UpdateEnvironment& env, UpdateUi& ui, bool tellUpToDate);

// Ends a running check or download as soon as possible (it returns 129, a partial download is
// deleted); stays in force until ResetDownLoadAbort, so a check that starts later ends at once.
void AbortDownLoadProcess();
void ResetDownLoadAbort();
bool DownLoadAbortRequested();

// The environment of the installed program: its folder, the address of the setting
// "Update Address" (group "Settings"), the vendor's key and the data library's version.
UpdateEnvironment ProgramUpdateEnvironment(const std::string& productTag, const std::string& productName);

// The component's entry: a check for `productTag` of the program in its folder, talking to the
// user through `window`. firstFlag 0 and secondFlag 1 mark a check the user asked for (the result
// is told even when there is no update).
int RealCheckForUpdate(const char* productTag, const char* productName, UpdateUi* window, int firstFlag,
                       int secondFlag);

}  // namespace arl
