/*
 * Checks an MP3 file with the decoder library and turns the result into a message number: 0, 229,
 * or the decoder code's mapped message.
 */
#include "Mp3OpenCheck.h"

#include "CodeTables.h"
#include "ErrorMessage.h"
#include "Mp3Wav.h"
#include "VendorPages.h"

namespace arl {

int CheckMp3ForOpening(const std::string& mp3Path) {
  const int code = mp3wav::CheckMp3File(mp3Path.c_str());
  if (code == mp3wav::kOk) return 0;
  // These two codes mean the decoder could not start. The component offer is shown whatever the
  // file holds.
  if (code == mp3wav::kDecoderInitFailed || code == mp3wav::kConfigureFailed) {
    if (AskMessage(kMsgMp3ComponentMissing, {}, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes)
      OpenVendorPage(VendorPage::Mp3Codec);
    return kMsgMp3ComponentMissing;
  }
  const int message = Mp3DecoderCodeToMessage(code);
  ShowErrorMessage(message);
  return message;
}

}  // namespace arl
