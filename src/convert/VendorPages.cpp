/*
 * Looks up the download address of each missing-codec page in the Settings group, falling back to
 * a built-in default when the setting is absent, and opens it in the browser; the WMA question
 * opens its page only on Yes.
 */
#include "VendorPages.h"

#include "ErrorMessage.h"
#include "Prompt.h"
#include "SettingsStore.h"

namespace arl {

std::string VendorPageAddress(VendorPage page) {
  const SettingsStore settings(kGroupSettings);
  // Any page other than Mp3Codec reads the WMA setting.
  if (page == VendorPage::Mp3Codec)
    return settings.ReadString("MP3 Codec Page", "https://www.veltrane.com/support/mp3-codec");
  return settings.ReadString("WMA Codec Page", "https://www.veltrane.com/support/wma-codec");
}

void OpenVendorPage(VendorPage page) { Prompts().OpenUrl(VendorPageAddress(page)); }

void OfferWmaCodecDownload() {
  const std::string text =
      "Windows Media Audio9 Codec is required to use this functionality.\n"
      "Do you want to download this component now?\n"
      "Please make sure you are connected to the Internet before pressing the Yes button";
  if (ShowText(text, "Codec Not Found", PromptIcon::Information, PromptButtons::YesNo) == PromptAnswer::Yes)
    OpenVendorPage(VendorPage::WmaCodec);
}

}  // namespace arl
