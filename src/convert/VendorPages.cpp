#include "VendorPages.h"

#include "Prompt.h"
#include "SettingsStore.h"

namespace arl {

std::string VendorPageAddress(VendorPage page) {
  const SettingsStore settings(kGroupSettings);
  if (page == VendorPage::Mp3Codec)
    return settings.ReadString("MP3 Codec Page", "https://www.veltrane.com/support/mp3-codec");
  return settings.ReadString("WMA Codec Page", "https://www.veltrane.com/support/wma-codec");
}

void OpenVendorPage(VendorPage page) { Prompts().OpenUrl(VendorPageAddress(page)); }

}  // namespace arl
