// The vendor's web pages of the Internet and Help menus. Every address is a setting of the
// "Settings" group with a built-in default; before a page is opened its address is completed with
// the user's referral code ("Affiliate Code") and the product tag.
#pragma once

#include <span>
#include <string>

namespace arl {

enum class WebPage {
  FindMusic,
  NewEffects,
  Home,
  Products,
  FreeDownloads,
  Support,
  Tutorials,
  Discussions,
  RipTutorial,      // the Rip window's tutorial on ripping
  TutorialList,     // the list of all tutorials
};

struct WebPageSetting {
  WebPage page;
  const char* setting;   // name of the value in the "Settings" group
  const char* fallback;  // address used when the setting is absent
};

std::span<const WebPageSetting> WebPageSettings();

// The address of a page: the setting, or its built-in default.
std::string WebPageAddress(WebPage page);

// Inserts the referral code, percent-encoded: when the address holds "ref=", the code becomes that
// parameter's value; otherwise "ref=<code>&pt=<product tag>" is appended after "?" (or "&" when the
// address already has a query), in front of any "#" fragment.
std::string CompleteWebAddress(const std::string& address, const std::string& referralCode);

// The referral code of the "Settings" group; empty when absent. When the settings cannot be
// opened the error (183 or 185) is shown and the code counts as empty.
std::string ReadReferralCode();

// Completes the page's address and opens it in the user's browser (through the prompt seam).
void OpenWebPage(WebPage page);

// The product tag of the update check and of the web addresses.
inline constexpr const char* kProductTag = "ARL32";

}  // namespace arl
