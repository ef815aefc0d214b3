// A few checks of the dialogs themselves (offscreen), and the Qt delivery of engine messages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "EngineMessages.h"
#include "PreferencesForm.h"
#include "Prompt.h"
#include "QtMessagePoster.h"
#include "RecSettingsForm.h"
#include "SettingsStore.h"
#include "QtTestApp.h"
#include "TestSupport.h"

namespace {

// Despite its name, it reports one recording and two playback devices named 'In n' and 'Out n',
// and every call succeeds.
class NoDevices : public arl::SettingsEngine {
 public:
  int SetTempPath(const std::string&) override { return 0; }
  int DeviceCount(bool input) override { return input ? 1 : 2; }
  int DeviceDescription(bool input, int index, std::string& text) override {
    text = (input ? "In " : "Out ") + std::to_string(index);
    return 0;
  }
  int SelectDevice(bool, int) override { return 0; }
  int PreferredDevice(bool, int& index) override {
    index = 0;
    return 0;
  }
  bool SupportsInputFormat(int, uint32_t, int, int) override { return true; }
};

// With no stored settings, both device boxes select their last entry, the default. The playback
// box holds the two devices plus that entry.
TEST(PreferencesForm, MirrorsTheLogicAndStaysOpenOnABadFolder) {
  arltest::TempDir dir;
  arl::SetSettingsFile(dir.file("a.ini"));
  arl::ScriptedPrompts prompts;
  NoDevices engine;
  arl::PreferencesLogic logic(engine);
  logic.Create();
  TPreferencesForm form(logic);
  form.show();
  EXPECT_EQ(form.windowTitle(), "Preferences");
  EXPECT_EQ(form.OutputDevicesComboBox->count(), 3);
  EXPECT_EQ(form.OutputDevicesComboBox->currentText(), "Default Playback Device");
  EXPECT_EQ(form.InputDevicesComboBox->itemText(0), "In 0");
  EXPECT_TRUE(form.TestLevelsCheckBox->isChecked());
  // A path that is not a directory makes OK show message 180 and leaves the dialog open.
  form.TempPathEdit->setText(QString::fromStdString(dir.file("missing")));
  form.OkButton->click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(prompts.numbers(), std::vector<int>{180});
  // Closing any other way than OK restores what was stored.
  form.TestLevelsCheckBox->setChecked(false);
  form.InputDevicesComboBox->setCurrentIndex(0);
  // close() ends in the reject override. It re-checks the box and puts the recording box back on
  // position 1, the default entry after 'In 0'.
  form.close();
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(form.TestLevelsCheckBox->isChecked());
  EXPECT_EQ(form.InputDevicesComboBox->currentIndex(), 1);
  EXPECT_EQ(form.TempPathEdit->text().toStdString(), logic.GetTempFolder());
  int help = 0;
  // Replacing onHelp captures the context instead of opening help.
  form.onHelp = [&](int context) { help = context; };
  form.HelpButton->click();
  EXPECT_EQ(help, 16);
  arl::SetSettingsFile("");
}

TEST(RecSettingsForm, RateChangeRefillsTheDependentBoxes) {
  // Only 22050 Hz 8-bit mono and 44100 Hz 16-bit, mono or stereo, are supported.
  arl::RecSettingsLogic logic([](int, uint32_t rate, int bits, int channels) {
    return (rate == 22050 && bits == 8 && channels == 1) || (rate == 44100 && bits == 16);
  });
  TRecSettingsForm form(logic);
  form.BuildLists(-1);
  EXPECT_EQ(form.windowTitle(), "Choose Format");
  EXPECT_EQ(form.RecordingSamplingRateComboBox->currentText(), "44100 Hz");
  EXPECT_EQ(form.RecordingChannelComboBox->currentText(), "Stereo");
  // Choosing 22050 Hz runs the form's handler, which refills the depth and channel boxes with the
  // only format that rate has.
  form.RecordingSamplingRateComboBox->setCurrentIndex(0);
  EXPECT_EQ(form.RecordingBitRateComboBox->currentText(), "8 Bit");
  EXPECT_EQ(form.RecordingChannelComboBox->currentText(), "Mono");
  form.OkButton->click();
  EXPECT_EQ(logic.chosen(), (arl::RecordingFormat{22050, 8, 1}));
}

class Receiver : public QObject {
 public:
  // Counts only events of the type for kMsgRecordSourceChanged and keeps their lParam; other
  // events go to QObject.
  bool event(QEvent* e) override {
    if (e->type() == arl::MessageEventType(arl::kMsgRecordSourceChanged)) {
      lParam = static_cast<arl::TArlMessage*>(e)->lParam();
      ++count;
      return true;
    }
    return QObject::event(e);
  }
  int count = 0;
  intptr_t lParam = -1;
};

TEST(QtMessagePoster, EngineMessagesArriveAsEventsOfTheirNumber) {
  arl::InstallQtMessagePoster();
  Receiver receiver;
  // Posting only queues the event, so it arrives once the event loop runs.
  arl::PostEngineMessage(&receiver, arl::kMsgRecordSourceChanged, 0, 3);
  EXPECT_EQ(receiver.count, 0);  // posted, not sent
  QCoreApplication::processEvents();
  EXPECT_EQ(receiver.count, 1);
  EXPECT_EQ(receiver.lParam, 3);
  arl::SetMessagePoster(nullptr);
}

// The application for every test, deleted after the last one (see QtTestApp.h).
[[maybe_unused]] auto* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::QtAppEnvironment);

}  // namespace
