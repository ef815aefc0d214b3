// Web addresses: each is a setting with a default, and the referral code is inserted
// percent-encoded.
#include <gtest/gtest.h>

#include "Prompt.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "WebPages.h"

namespace {

// Covers each path of CompleteWebAddress: an existing empty "ref=" at the end or inside the query,
// no query, an existing query, a fragment, reserved characters in the code, and an empty code.
TEST(WebPages, ReferralCodeIsInsertedPercentEncoded) {
  struct Case {
    const char* address;
    const char* code;
    const char* expected;
  };
  // The case with code "a&b=c#d?" shows that every reserved character is escaped, so the code
  // cannot split the query or start a fragment. The empty-code case still appends "ref=".
  const Case cases[] = {
      {"https://a.example/p?ref=", "ABC", "https://a.example/p?ref=ABC"},
      {"https://a.example/p?x=1&ref=&y=2", "A B", "https://a.example/p?x=1&ref=A%20B&y=2"},
      {"https://a.example/p", "AB12", "https://a.example/p?ref=AB12&pt=ARL32"},
      {"https://a.example/p?x=1", "AB12", "https://a.example/p?x=1&ref=AB12&pt=ARL32"},
      {"https://a.example/p#top", "x", "https://a.example/p?ref=x&pt=ARL32#top"},
      {"https://a.example/p", "a&b=c#d?", "https://a.example/p?ref=a%26b%3Dc%23d%3F&pt=ARL32"},
      {"https://a.example/p", "", "https://a.example/p?ref=&pt=ARL32"},
  };
  for (const Case& c : cases) EXPECT_EQ(arl::CompleteWebAddress(c.address, c.code), c.expected) << c.address;
}

// Uses a settings file of its own in a temporary folder. With nothing stored, each page gives its
// fallback. A stored "Support Page" then overrides its default, and the stored code "Z 9" reaches
// both opened addresses as "Z%209".
TEST(WebPages, AddressesAreSettingsAndTheCodeComesFromTheSettings) {
  arltest::TempDir dir;
  arl::SetSettingsFile(dir.file("settings.ini"));
  arl::ScriptedPrompts prompts;
  for (const arl::WebPageSetting& entry : arl::WebPageSettings())
    EXPECT_EQ(arl::WebPageAddress(entry.page), entry.fallback) << entry.setting;
  {
    arl::SettingsStore settings(arl::kGroupSettings);
    ASSERT_EQ(settings.WriteString("Support Page", "https://help.example/ask"), 0);
    ASSERT_EQ(settings.WriteString("Affiliate Code", "Z 9"), 0);
  }
  arl::OpenWebPage(arl::WebPage::Support);
  arl::OpenWebPage(arl::WebPage::Home);
  ASSERT_EQ(prompts.urls().size(), 2u);
  EXPECT_EQ(prompts.urls()[0], "https://help.example/ask?ref=Z%209&pt=ARL32");
  EXPECT_EQ(prompts.urls()[1], "https://www.veltrane.com/?ref=Z%209&pt=ARL32");
  // No error box appears, so every settings read below opened the store without error.
  EXPECT_TRUE(prompts.boxes().empty());
  arl::SetSettingsFile("");
}

}  // namespace
