// The speed dialog: the stored choice, the speed codes, OK, Cancel, Escape and the guard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "BurnSpeed.h"
#include "BurnWriting.h"
#include "QtTestApp.h"
#include "SettingsStore.h"
#include "TOKBottomDlg.h"
#include "TestSupport.h"

namespace {

// Same application environment as the other test files, so a QApplication exists for the dialogs.
[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::QtAppEnvironment);

class SpeedDialogTest : public ::testing::Test {
 protected:
  // Each test reads and writes its own settings file in a temporary folder. TearDown clears the
  // path so no later test sees it.
  void SetUp() override { arl::SetSettingsFile(dir_.file("settings.ini")); }
  void TearDown() override { arl::SetSettingsFile(""); }
  static void Store(const char* speed) {
    arl::SettingsStore(arl::kGroupBurnSetting).WriteString(arl::kBurnSpeedValue, speed);
  }
  // The "<missing>" default tells an absent value apart from a stored empty string.
  static std::string Stored(const char* group, const char* name) {
    return arl::SettingsStore(group).ReadString(name, "<missing>");
  }
  arltest::TempDir dir_;
};

// The box offers three speeds. A stored value that is not among them, such as "Default" or "8 X",
// falls back to Maximum with code 0. SpeedItems(true) appends Default, which maps to 99.
TEST_F(SpeedDialogTest, TheStoredItemIsSelectedWhenOffered) {
  struct Case {
    const char* stored;  // nullptr: nothing stored
    const char* selected;
    int32_t code;
  } cases[] = {{nullptr, "Maximum", 0}, {"1 X", "1 X", 1}, {"2 X", "2 X", 2},
               {"Default", "Maximum", 0},  // only the XP burner offers it
               {"8 X", "Maximum", 0}};
  for (const Case& c : cases) {
    // The nullptr case removes the value, so the value stored by an earlier row does not carry
    // over.
    if (c.stored) Store(c.stored);
    else arl::SettingsStore(arl::kGroupBurnSetting).Remove(arl::kBurnSpeedValue);
    TOKBottomDlg dialog(nullptr, false, false);
    EXPECT_EQ(dialog.burnSpeedDropDownBox->currentText().toStdString(), c.selected);
    EXPECT_EQ(dialog.speedCode(), c.code);
    EXPECT_EQ(dialog.burnSpeedDropDownBox->count(), 3);
  }
  EXPECT_EQ(arl::SpeedItems(true).back(), "Default");
  EXPECT_EQ(arl::SpeedCodeOf("Default"), 99);
}

TEST_F(SpeedDialogTest, OkStoresTheSpeedAndTheGuardClickIsReportedAndStored) {
  arl::BurnSettings settings;
  std::vector<bool> reported;
  // A zero-delay shot fires once the modal dialog's own event loop runs, so the lambda can find
  // the dialog through activeModalWidget and drive it.
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<TOKBottomDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Choose CD Writing Speed"));
    EXPECT_TRUE(d->CancelBtn->isDefault());
    d->burnSpeedDropDownBox->setCurrentText(QStringLiteral("2 X"));
    d->preventClipping->click();
    d->OKBtn->click();
  });
  // Checking the guard and pressing OK gives one report of true through the callback. It also
  // fills speed code 2 into settings and stores both the speed text and the guard flag.
  EXPECT_TRUE(arl::ShowBurnSpeedDialog(nullptr, settings, [&](bool on) { reported.push_back(on); }));
  EXPECT_EQ(settings.speedCode, 2);
  EXPECT_TRUE(settings.truncationGuard);
  EXPECT_EQ(reported, std::vector<bool>{true});
  EXPECT_EQ(Stored(arl::kGroupBurnSetting, arl::kBurnSpeedValue), "2 X");
  EXPECT_EQ(Stored(arl::kGroupConfiguration, arl::kPreventClippingValue), "1");
}

TEST_F(SpeedDialogTest, CancelAndEscapeStopTheCommandAndStoreNoSpeed) {
  // Runs once with Cancel and once with Escape. Both return false and store no speed, even though
  // the box was changed to "1 X". The dialog must show the guard from the passed settings as
  // checked.
  for (int escape = 0; escape < 2; ++escape) {
    arl::BurnSettings settings{0, true};
    QTimer::singleShot(0, [escape] {
      auto* d = qobject_cast<TOKBottomDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      EXPECT_TRUE(d->preventClipping->isChecked());
      d->burnSpeedDropDownBox->setCurrentText(QStringLiteral("1 X"));
      if (escape) QTest::keyClick(d, Qt::Key_Escape);
      else d->CancelBtn->click();
    });
    EXPECT_FALSE(arl::ShowBurnSpeedDialog(nullptr, settings, {}));
    EXPECT_EQ(Stored(arl::kGroupBurnSetting, arl::kBurnSpeedValue), "<missing>");
  }
}

}  // namespace
