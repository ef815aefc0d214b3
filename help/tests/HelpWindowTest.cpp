// The help window offscreen: a context opens its page, Contents and Index open theirs, links move
// inside the guide or out to the browser, and a missing page is reported.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <filesystem>

#include "HelpTopics.h"
#include "HelpWindow.h"
#include "Prompt.h"
#include "QtTestApp.h"
#include "TestSupport.h"

namespace {

// The one application of this test program.
[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::QtAppEnvironment);

class HelpWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arl::SetHelpFolder(ARL_HELP_BUILD_DIR);
  }
  void TearDown() override {
    if (arl::THelpForm* w = arl::HelpWindowIfOpen()) delete w;
    arl::SetHelpFolder("");
  }
  arl::ScriptedPrompts prompts;
};

TEST_F(HelpWindowTest, EachContextOpensItsPage) {
  for (const arl::HelpTopic& topic : arl::HelpTopics()) {
    ASSERT_EQ(arl::ShowHelp(topic.context), 0) << topic.context;
    arl::THelpForm* window = arl::HelpWindowIfOpen();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->CurrentPage().toStdString(), topic.page);
    EXPECT_EQ(window->Browser()->documentTitle().toStdString(), topic.title);
  }
  EXPECT_TRUE(prompts.boxes().empty());
}

TEST_F(HelpWindowTest, ContentsIndexAndLinks) {
  ASSERT_EQ(arl::ShowHelpContents(), 0);
  arl::THelpForm* window = arl::HelpWindowIfOpen();
  EXPECT_EQ(window->CurrentPage(), QStringLiteral("contents.html"));
  ASSERT_EQ(arl::ShowHelpIndex(), 0);
  EXPECT_EQ(window->CurrentPage(), QStringLiteral("index.html"));
  window->findChild<QPushButton*>(QStringLiteral("ContentsButton"))->click();
  EXPECT_EQ(window->CurrentPage(), QStringLiteral("contents.html"));
  // A link of the guide opens the page in the window; Back returns.
  emit window->Browser()->anchorClicked(QUrl(QStringLiteral("mute.html")));
  EXPECT_EQ(window->CurrentPage(), QStringLiteral("mute.html"));
  window->findChild<QPushButton*>(QStringLiteral("BackButton"))->click();
  EXPECT_EQ(window->CurrentPage(), QStringLiteral("contents.html"));
  // An address outside the guide goes to the browser; the window stays on its page.
  emit window->Browser()->anchorClicked(QUrl(QStringLiteral("https://www.veltrane.com/support")));
  EXPECT_EQ(window->CurrentPage(), QStringLiteral("contents.html"));
  ASSERT_EQ(prompts.urls().size(), 1u);
  EXPECT_EQ(prompts.urls()[0], "https://www.veltrane.com/support");
}

TEST_F(HelpWindowTest, MissingPagesAreReported) {
  EXPECT_EQ(arl::ShowHelp(12345), 1);
  arltest::TempDir empty;
  arl::SetHelpFolder(empty.path().string());
  EXPECT_EQ(arl::ShowHelp(arl::kHelpEditor), 1);
  ASSERT_EQ(prompts.boxes().size(), 2u);
  EXPECT_EQ(prompts.boxes()[0].icon, arl::PromptIcon::Error);
  EXPECT_EQ(prompts.boxes()[0].title, "Veltrane Auralith");
  EXPECT_NE(prompts.boxes()[1].text.find("editor.html"), std::string::npos);
}

}  // namespace
