/*
 * Looks up each menu page's address in the "Settings" group, falling back to the built-in default,
 * then completes it with the percent-encoded referral code and the product tag and hands it to the
 * prompt seam to open. OpenWebPage chains WebPageAddress, ReadReferralCode and CompleteWebAddress,
 * and each settings read opens its own SettingsStore.
 */
#include "WebPages.h"

#include <QByteArray>

#include "ErrorMessage.h"
#include "Prompt.h"
#include "SettingsStore.h"

namespace arl {
namespace {

// WebPageAddress searches this table linearly, so a page with no entry here gets an empty address.
constexpr WebPageSetting kPages[] = {
    {WebPage::FindMusic, "Find Music Page", "https://www.veltrane.com/music/find"},
    {WebPage::NewEffects, "New Effects Page", "https://www.veltrane.com/auralith/effects"},
    {WebPage::Home, "Home Page", "https://www.veltrane.com/"},
    {WebPage::Products, "Products Page", "https://www.veltrane.com/products"},
    {WebPage::FreeDownloads, "Free Downloads Page", "https://www.veltrane.com/downloads/free"},
    {WebPage::Support, "Support Page", "https://www.veltrane.com/support"},
    {WebPage::Tutorials, "Tutorials Page", "https://www.veltrane.com/auralith/tutorials"},
    {WebPage::Discussions, "Discussions Page", "https://forum.veltrane.com/auralith"},
    {WebPage::RipTutorial, "Rip Tutorial Page", "https://www.veltrane.com/auralith/tutorials/ripping"},
    {WebPage::TutorialList, "Tutorial List Page", "https://www.veltrane.com/auralith/tutorials/all"},
};

// Uses Qt's default percent-encoding, which leaves letters, digits and "-._~" as they are: "A B"
// becomes "A%20B" and "&" becomes "%26".
std::string Encode(const std::string& text) {
  return QByteArray::fromStdString(text).toPercentEncoding().toStdString();
}

}  // namespace

std::span<const WebPageSetting> WebPageSettings() { return kPages; }

std::string WebPageAddress(WebPage page) {
  for (const WebPageSetting& entry : kPages) {
    if (entry.page != page) continue;
    const SettingsStore settings(kGroupSettings);
    return settings.ReadString(entry.setting, entry.fallback);
  }
  return {};
}

std::string CompleteWebAddress(const std::string& address, const std::string& referralCode) {
  const std::string code = Encode(referralCode);
  // Only the first "ref=" is filled, and the code goes right after it: "?x=1&ref=&y=2" with "A B"
  // gives "?x=1&ref=A%20B&y=2". The product tag is not added on this path.
  const size_t ref = address.find("ref=");
  if (ref != std::string::npos) {
    std::string out = address;
    out.insert(ref + 4, code);
    return out;
  }
  // With no '#', substr(0, npos) keeps the whole address and the tail stays empty.
  const size_t hash = address.find('#');
  std::string head = address.substr(0, hash);
  const std::string tail = hash == std::string::npos ? std::string() : address.substr(hash);
  // Example: "…/p#top" with code "x" becomes "…/p" plus "?ref=x&pt=ARL32", then "#top" is put
  // back.
  head += head.find('?') == std::string::npos ? '?' : '&';
  head += "ref=" + code + "&pt=" + Encode(kProductTag);
  return head + tail;
}

std::string ReadReferralCode() {
  const SettingsStore settings(kGroupSettings);
  // When the store cannot be opened, the error is shown and an empty code is returned, so the page
  // still opens with "ref=" left blank.
  if (settings.openResult() != 0) {
    ShowErrorMessage(settings.openResult());
    return {};
  }
  return settings.ReadString("Affiliate Code", "");
}

void OpenWebPage(WebPage page) {
  Prompts().OpenUrl(CompleteWebAddress(WebPageAddress(page), ReadReferralCode()));
}

}  // namespace arl
