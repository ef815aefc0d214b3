// The three silence dialogs as the user meets them (offscreen): buttons, steps, refusal, help.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "InsertSilenceForm.h"
#include "MuteForm.h"
#include "QtTestApp.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "TrimSilenceForm.h"

namespace {

class SilenceForms : public ::testing::Test {
 protected:
  arltest::TempDir dir;
  // Points the settings store at a fresh file in a temporary folder, so the dialogs start from
  // their defaults and what OK stores stays inside the test.
  void SetUp() override {
    arltest::QtApp();
    arl::SetSettingsFile(dir.file("auralith.ini"));
  }
  // Sets the settings file name back to empty after each test.
  void TearDown() override { arl::SetSettingsFile(""); }
};

TEST_F(SilenceForms, MuteButtonsFollowTheChannelCount) {
  TMuteForm mono(1);
  EXPECT_EQ(mono.windowTitle(), "Wave Mute");
  EXPECT_FALSE(mono.LeftRadioButton->isEnabled());
  EXPECT_FALSE(mono.BothRadioButton->isEnabled());
  // With one channel the buttons are disabled, yet Both starts checked and OK gives option 3.
  EXPECT_TRUE(mono.BothRadioButton->isChecked());
  mono.OkButton->click();
  EXPECT_EQ(mono.result(), QDialog::Accepted);
  EXPECT_EQ(mono.choice().Option(), 3);

  TMuteForm stereo(2);
  EXPECT_EQ(stereo.LeftRadioButton->text(), "Apply to &Left Channel Only");
  stereo.RightRadioButton->click();
  stereo.CancelButton->click();  // cancel re-checks the stored option
  EXPECT_TRUE(stereo.BothRadioButton->isChecked());
  // Cancel restored the stored 3, so the option is still 3.
  EXPECT_EQ(stereo.choice().Option(), 3);
  stereo.LeftRadioButton->click();
  stereo.OkButton->click();
  EXPECT_EQ(stereo.choice().Option(), 1);
  int topic = 0;
  stereo.onHelp = [&](int t) { topic = t; };
  stereo.HelpButton->click();
  EXPECT_EQ(topic, 31);
}

TEST_F(SilenceForms, TrimStepsBelowZeroAndStoresOnOk) {
  {
    TTrimSilenceForm form;
    EXPECT_EQ(form.windowTitle(), "Trim Silence");
    EXPECT_EQ(form.SilenceEdit->text(), "0.03");
    form.SilenceEdit->setText("0.5");
    form.DownButton->click();
    // 0.5 is above 0, so one step down goes to -0.5.
    EXPECT_EQ(form.SilenceEdit->text(), "-0.5");
    form.DownButton->click();  // not above 0: no step
    EXPECT_EQ(form.SilenceEdit->text(), "-0.5");
    form.UpButton->click();
    // -0.5 is below 99, so one step up brings back 0.5.
    EXPECT_EQ(form.SilenceEdit->text(), "0.5");
    form.OkButton->click();
    // 0.5 × 100 = 50 hundredths.
    EXPECT_EQ(form.value().Threshold(), 50);
    int topic = 0;
    form.onHelp = [&](int t) { topic = t; };
    form.HelpButton->click();
    EXPECT_EQ(topic, 19);
  }
  // A new dialog loads the 0.5 that OK stored in the block above.
  TTrimSilenceForm again;
  EXPECT_EQ(again.SilenceEdit->text(), "0.5");
  again.SilenceEdit->setText("none");
  again.OkButton->click();
  // Unreadable text becomes "0.0" and the value 0, and the dialog still closes.
  EXPECT_EQ(again.SilenceEdit->text(), "0.0");
  EXPECT_EQ(again.value().Threshold(), 0);
}

TEST_F(SilenceForms, InsertRefusesZeroAndStaysOpen) {
  TInsertSilenceForm form;
  EXPECT_EQ(form.windowTitle(), "Insert Silence");
  EXPECT_EQ(form.SilenceEdit->text(), "2");
  // The dialog is shown so that isVisible tells whether OK closed it.
  form.show();
  form.SilenceEdit->setText("0");
  // 0 is below 0.001, so OK is refused and the box returns to the stored "2".
  form.OkButton->click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.SilenceEdit->text(), "2");
  form.SilenceEdit->setText("seven");
  form.OkButton->click();
  EXPECT_TRUE(form.isVisible());
  // After "seven" was refused the box shows "2" again, so the step goes to 3.
  form.UpButton->click();
  EXPECT_EQ(form.SilenceEdit->text(), "3");
  form.OkButton->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.value().DurationMs(), 3000u);
  int topic = 0;
  form.onHelp = [&](int t) { topic = t; };
  form.HelpButton->click();
  EXPECT_EQ(topic, 99);
  TInsertSilenceForm next;
  // The accepted 3 was stored, so the next dialog opens with it.
  EXPECT_EQ(next.SilenceEdit->text(), "3");
}

}  // namespace
