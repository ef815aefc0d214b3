// Result codes of the update-check component and the texts it shows for them.
#pragma once

#include <string>

namespace arl {

enum UpdateCode : int {
  kUpdateOk = 0,
  kUpdateNetwork = 1,         // the server could not be reached or answered with an error
  kUpdateBadSignature = 2,    // the manifest is not signed by the vendor's key
  kUpdateBadManifest = 3,     // the manifest cannot be read or is for another product
  kUpdateBadPackage = 4,      // the download's size or checksum does not match the manifest
  kUpdateFileError = 5,       // the package cannot be written beside the program
  kUpdateNotSecure = 6,       // an address that is not https
  kUpdateNoVerifier = 7,      // the verifier library beside the program is missing or damaged
  kUpdateCancelled = 129,     // the user cancelled, or the program is closing
};

// The text the component shows for a failure (empty for 0 and 129).
std::string UpdateCodeText(int code);

}  // namespace arl
