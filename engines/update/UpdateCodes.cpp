/*
 * Maps each failure code of the update check to the sentence shown to the user. Success,
 * cancellation and any number not listed fall to the default and get an empty text, so a caller
 * can take an empty result as nothing to tell.
 */
#include "UpdateCodes.h"

namespace arl {

std::string UpdateCodeText(int code) {
  switch (code) {
    case kUpdateNetwork:
      return "The update server could not be reached. Please check your Internet connection and try again later.";
    case kUpdateBadSignature:
      return "The update information is not signed by Veltrane. No update was downloaded.";
    case kUpdateBadManifest: return "The update information could not be read. No update was downloaded.";
    case kUpdateBadPackage:
      return "The downloaded update is damaged or incomplete and has been deleted. Nothing was installed.";
    case kUpdateFileError:
      return "The update could not be saved in the program folder. Please make sure you may write there.";
    case kUpdateNotSecure: return "The update address is not a secure (https) address. No update was downloaded.";
    case kUpdateNoVerifier:
      return "The update could not be checked: VTUpdVerify.so has been deleted or is missing, please reinstall the "
             "program. No update was downloaded.";
    // Reached by kUpdateOk, kUpdateCancelled and unknown numbers alike.
    default: return {};
  }
}

}  // namespace arl
