// The files of the update component beside the program: its data library (the part an update
// replaces), the downloaded package with the signed manifest kept beside it, and the download
// in progress. Also the replacement of the data library by a verified package at exit.
#pragma once

#include <functional>
#include <string>

#include "UpdateVerify.h"

namespace arl {

struct UpdateFiles {
  std::string dataLibrary;  // "VTUpd" + product tag + the platform's library suffix
  std::string package;      // dataLibrary's base + ".pkg": a verified download waiting for exit
  std::string manifest;     // package + ".manifest": the signed manifest it was verified with
  std::string signature;    // package + ".sig"
  std::string partial;      // package + ".part": a download in progress, never installed
};

UpdateFiles UpdateFilesIn(const std::string& folder, const std::string& productTag);

// The version the installed data library reports; empty when it cannot be loaded.
std::string InstalledDataVersion(const std::string& dataLibrary);

// True when the package beside the program is the one its kept manifest names: the manifest's
// signature verifies under `key` and the package's size and SHA-256 match.
bool PackageIsVerified(const UpdateFiles& files, const UpdatePublicKey& key);

using RenameFile = std::function<bool(const std::string& from, const std::string& to)>;
bool RenameFileOnDisk(const std::string& from, const std::string& to);

// At the very end of shutdown: when a package lies beside the program and still verifies, the data
// library is moved to its ".old" name (an older ".old" is deleted first) and the package takes the
// library's name (up to 10 attempts; when all fail the ".old" file goes back). The package and its
// manifest are then deleted (up to 10 attempts). An unverified package, and any partial download,
// is deleted without being installed. 0 when nothing was to be done or the package is installed,
// otherwise an update code.
int InstallUpdatePackage(const std::string& folder, const std::string& productTag, const UpdatePublicKey& key,
                         const RenameFile& rename = RenameFileOnDisk);

}  // namespace arl
