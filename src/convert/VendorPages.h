// The vendor's download pages offered when a codec is missing. The addresses are settings
// ("MP3 Codec Page", "WMA Codec Page" in the Settings group) with built-in defaults.
#pragma once

#include <string>

namespace arl {

enum class VendorPage { Mp3Codec, WmaCodec };

std::string VendorPageAddress(VendorPage page);
// Opens the page in the user's browser through the prompt seam.
void OpenVendorPage(VendorPage page);
// The "Codec Not Found" question of the WMA features; Yes opens the WMA-support page.
void OfferWmaCodecDownload();

}  // namespace arl
