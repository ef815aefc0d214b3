/*
 * Works out which MP3 encoders can encode a WAV source and at which bitrates. PrepareMp3Encoders
 * fills an Mp3EncoderLists in a fixed order: the LAME entry first when the library is loaded, then
 * the ACM entry only when at least one candidate bitrate passes its probe. It then marks the
 * remembered encoder as preferred. EncoderSupportsBitrate later repeats the same probes for a
 * single encoder and bitrate.
 */
#include "Mp3EncoderChoice.h"

#include <QString>

#include "ErrorMessage.h"
#include "LameBitrates.h"
#include "Mp3OpenCheck.h"
#include "ResultCodes.h"
#include "SettingsStore.h"
#include "VendorPages.h"
#include "WavMp3.h"

namespace arl {
namespace {

constexpr int kMsgCodecCannotEncodeSource = 230;

bool AcmSupports(const std::string& source, int bitrateKbps) {
  int supported = 0;
  // The probe takes bits per second, so 128 kbit/s is passed as 128000. A nonzero return code
  // counts as unsupported.
  const int rc = wavmp3::IsBitrateSupported(source.c_str(), static_cast<uint32_t>(bitrateKbps) * 1000u, &supported);
  return rc == 0 && supported != 0;
}

}  // namespace

bool IsLameEncoder(const std::string& encoder) {
  return QString::fromStdString(encoder).compare(QLatin1String(kLameEncoderName), Qt::CaseInsensitive) == 0;
}

const std::vector<int>& Mp3EncoderLists::BitratesOf(const std::string& encoder) const {
  return IsLameEncoder(encoder) ? lameBitrates : acmBitrates;
}

int PrepareMp3Encoders(const LameEncApi* lame, const std::string& source, Mp3EncoderLists& lists) {
  // Clears earlier results, including preferred back to 0, so a remembered name that is not found
  // leaves the first encoder chosen.
  lists = {};
  if (lame != nullptr) lists.encoders.emplace_back(kLameEncoderName);

  const int codec = wavmp3::IsValidMP3CodecFound(source.c_str());
  // Without LAME, the codec check decides early: 436 or 438 leads to the component offer, and any
  // other nonzero code leads to message 230. With LAME loaded, the codec result is not used.
  if (lame == nullptr) {
    if (codec == 436 || codec == 438) {
      if (AskMessage(kMsgMp3ComponentMissing, {}, PromptIcon::Warning, PromptButtons::YesNo) == PromptAnswer::Yes)
        OpenVendorPage(VendorPage::Mp3Codec);
      return -1;
    }
    if (codec != 0) {
      ShowErrorMessage(kMsgCodecCannotEncodeSource);
      return -1;
    }
  }

  if (lame != nullptr) {
    // The probe reads the source once for all bitrates; a source it cannot read is told once.
    LameProbe problem = LameProbe::Supported;
    lists.lameBitrates = LameBitrateList(lame, source, &problem);
    if (problem == LameProbe::NotOpened) ShowText(kLameNotOpenedText, kAppTitle, PromptIcon::None);
    if (problem == LameProbe::ReadError) ShowText(kLameReadErrorText, kAppTitle, PromptIcon::None);
  }
  for (int bitrate : kMp3CandidateBitrates) {
    if (AcmSupports(source, bitrate)) lists.acmBitrates.push_back(bitrate);
  }
  if (!lists.acmBitrates.empty()) lists.encoders.emplace_back(kAcmEncoderName);
  // Both lists empty means neither encoder works. The encoders list can still name LAME with an
  // empty LAME list when ACM bitrates exist.
  if (lists.lameBitrates.empty() && lists.acmBitrates.empty()) {
    ShowErrorMessage(kMsgCodecCannotEncodeSource);
    return -1;
  }

  const std::string remembered = SettingsStore(kGroupSettings).ReadString("MP3 Export Codec", "");
  // The stored name is matched exactly and case-sensitively; when nothing matches, preferred stays
  // 0.
  for (std::size_t i = 0; i < lists.encoders.size(); ++i)
    if (lists.encoders[i] == remembered) lists.preferred = static_cast<int>(i);
  return 0;
}

bool EncoderSupportsBitrate(const LameEncApi* lame, const std::string& encoder, const std::string& source,
                            int bitrateKbps) {
  if (IsLameEncoder(encoder)) return ProbeLameBitrate(lame, source, bitrateKbps) == LameProbe::Supported;
  return AcmSupports(source, bitrateKbps);
}

}  // namespace arl
