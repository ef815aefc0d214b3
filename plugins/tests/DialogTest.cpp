// The ten user-interface libraries loaded as the editor loads them and their dialogs driven
// offscreen: the names the Effects menu maps, Cancel keeps the block, OK stores the values and
// the next dialog offers them again. The shared dialog directly: presets round trip, Preview.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <ostream>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <functional>

#include "EffectDialog.h"
#include "EffectPluginApi.h"
#include "FxTestSupport.h"
#include "Prompt.h"
#include "QtTestApp.h"
#include "TestSupport.h"

using namespace fxtest;

namespace {

// Loads each effect's user-interface library with dlopen and drives its dialog offscreen. A
// zero-delay timer acts on the modal dialog while ShowEffectDialog blocks. The checks cover the
// names GetEffectInfo reports, that Cancel leaves the parameter block alone, that OK writes it,
// and that a later dialog starts from the stored block. Further tests build EffectDialog directly
// from a small layout to check presets, Preview without a file and the Browse button.
// XDG_CONFIG_HOME points at a per-test temporary folder so saved presets land there.
struct UiCase {
  const char* ui;
  const char* name;
  const char* engine;
};

void PrintTo(const UiCase& c, std::ostream* os) { *os << c.ui; }

// Holds one dlopen handle. Both entry points stay null if the library or either symbol is missing,
// which is why the tests assert on them before calling.
class UiLibrary {
 public:
  // RTLD_NOW resolves every symbol at load time, so a missing dependency makes dlopen return null
  // here rather than failing at the first call.
  explicit UiLibrary(const std::string& file) : handle_(dlopen((PluginFolder() + file).c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) return;
    info = reinterpret_cast<PFN_GetEffectInfo>(dlsym(handle_, "GetEffectInfo"));
    show = reinterpret_cast<PFN_ShowEffectDialog>(dlsym(handle_, "ShowEffectDialog"));
  }
  ~UiLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  PFN_GetEffectInfo info = nullptr;
  PFN_ShowEffectDialog show = nullptr;

 private:
  void* handle_;
};

// Runs ShowEffectDialog and, once the dialog is up, lets `act` work on it.
int32_t Show(UiLibrary& lib, std::vector<uint8_t>& block, const std::function<void(QDialog*)>& act) {
  QWidget window;
  // lib.show blocks until the dialog closes, so this zero-delay timer only fires inside the
  // dialog's event loop. At that point the active modal widget is the dialog. If no modal dialog
  // is up, `act` is skipped.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    act(dialog);
  });
  // A 16-bit stereo 44.1 kHz format: 176400 bytes per second is 44100 frames of 4 bytes each.
  const ArlWaveFormatEx format{1, 2, 44100, 176400, 4, 16, 0};
  return lib.show(&window, &window, nullptr, format, block.data());
}

// Moves the dialog's first setting to an end of its range it is not at.
void ChangeFirst(QDialog* d) {
  // Tries, in order, a line edit named "file", then the first spin box, then the first slider,
  // then a combo box. Only the first kind found is changed.
  if (auto* path = d->findChild<QLineEdit*>(QStringLiteral("file"))) {
    path->setText(QStringLiteral("/music/other.wav"));
  } else if (auto* spin = d->findChild<QDoubleSpinBox*>()) {
    // Jumping to whichever end the value is not at guarantees the value really changes.
    spin->setValue(spin->value() == spin->maximum() ? spin->minimum() : spin->maximum());
  } else if (auto* slider = d->findChild<QSlider*>()) {
    slider->setValue(slider->maximum());
  } else {
    // The "presets" box is passed over so that picking an entry does not load a preset.
    for (auto* box : d->findChildren<QComboBox*>())
      if (box->objectName() != QStringLiteral("presets")) {
        box->setCurrentIndex(box->count() - 1);
        break;
      }
  }
}

class UiTest : public ::testing::TestWithParam<UiCase> {
 protected:
  void SetUp() override {
    arltest::QtApp();
    // Any settings or presets the dialogs write under the user's config folder go to this test's
    // own temporary folder.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir_.path().string()));
  }
  arltest::TempDir dir_;
};

TEST_P(UiTest, InfoCancelOkAndValuesOfferedAgain) {
  const UiCase c = GetParam();
  UiLibrary lib(c.ui);
  ASSERT_TRUE(lib.info && lib.show) << c.ui;
  // All four text buffers are ARL_FX_TEXT_SIZE bytes, as the GetEffectInfo call below requires.
  char name[ARL_FX_TEXT_SIZE], second[ARL_FX_TEXT_SIZE], third[ARL_FX_TEXT_SIZE], engine[ARL_FX_TEXT_SIZE];
  uint32_t size = 0;
  ASSERT_EQ(lib.info(name, second, third, engine, &size), 0);
  EXPECT_STREQ(name, c.name);
  EXPECT_STREQ(engine, c.engine);
  EXPECT_GT(std::strlen(second), 0u);
  EXPECT_GT(std::strlen(third), 0u);
  EXPECT_GE(size, 16u);
  // The engine named by the UI library must sit in the same folder as the UI libraries.
  EXPECT_TRUE(std::filesystem::exists(PluginFolder() + engine));

  // OK without a change stores the defaults; Cancel leaves the block alone.
  std::vector<uint8_t> defaults(size, 0);
  // OK returns 0 and, judging by this check, sets byte 0 of the block to 1. The engine tests put 1
  // at offset 0 as well.
  EXPECT_EQ(Show(lib, defaults, [](QDialog* d) { d->accept(); }), 0);
  EXPECT_EQ(defaults[0], 1);
  std::vector<uint8_t> block(size, 0);
  // Cancel returns 2, and the block must still be all zeros even though a setting was changed.
  EXPECT_EQ(Show(lib, block, [](QDialog* d) { ChangeFirst(d); d->reject(); }), 2);
  EXPECT_EQ(block, std::vector<uint8_t>(size, 0));
  // OK after a change stores it...
  const bool hasFields = std::strcmp(c.name, "Reverse") != 0;
  EXPECT_EQ(Show(lib, block, [](QDialog* d) { ChangeFirst(d); d->accept(); }), 0);
  if (hasFields) {
    EXPECT_NE(block, defaults);
  }
  // ...and the next dialog starts from it: accepting at once keeps the block as it was.
  const std::vector<uint8_t> stored = block;
  // Accepting at once only reproduces the stored block if the dialog read its starting values from
  // that block.
  EXPECT_EQ(Show(lib, block, [](QDialog* d) { d->accept(); }), 0);
  EXPECT_EQ(block, stored);
}

// Each case gives the UI library, the name GetEffectInfo must report and the engine library it
// must name.
INSTANTIATE_TEST_SUITE_P(
    Plugins, UiTest,
    ::testing::Values(UiCase{"VTEQUI.so", "EQualize", "VTEQ32.so"}, UiCase{"VTNRMUI.so", "Normalize", "VTNRM32.so"},
                      UiCase{"VTAMPUI.so", "Amplify", "VTAMP32.so"}, UiCase{"VTREVUI.so", "Reverse", "VTREV32.so"},
                      UiCase{"VTFDIUI.so", "FadeIn", "VTFDI32.so"}, UiCase{"VTFDOUI.so", "FadeOut", "VTFDO32.so"},
                      UiCase{"VTECHUI.so", "Echo", "VTECH32.so"}, UiCase{"VTCHRUI.so", "Chorus", "VTCHR32.so"},
                      UiCase{"VTFLGUI.so", "Flange", "VTFLG32.so"}, UiCase{"VTMIXUI.so", "Mix", "VTMIX32.so"}));

// Showing and closing a dialog leaves the temporary folder alone: only Preview needs a folder.
TEST(UiLayout, ShowingAndClosingTheDialogMakesNoTemporaryFolder) {
  arltest::QtApp();
  // The temporary folder must stay empty both while the dialog is up and after it closes.
  const arltest::PrivateTempFolder privateTemp;
  const std::filesystem::path& temp = privateTemp.path();
  UiLibrary echo("VTECHUI.so");
  ASSERT_TRUE(echo.show);
  std::vector<uint8_t> block(32, 0);
  bool emptyWhileUp = false;
  EXPECT_EQ(Show(echo, block, [&](QDialog* d) {
              emptyWhileUp = std::filesystem::is_empty(temp);
              d->accept();
            }),
            0);
  EXPECT_TRUE(emptyWhileUp);
  EXPECT_EQ(Show(echo, block, [](QDialog* d) { d->reject(); }), 2);
  EXPECT_TRUE(std::filesystem::is_empty(temp));
}

TEST(UiLayout, EqualizeShowsTenBandSlidersAndNormalizeItsSwitches) {
  arltest::QtApp();
  UiLibrary eq("VTEQUI.so");
  ASSERT_TRUE(eq.show);
  std::vector<uint8_t> block(64, 0);
  int sliders = 0;
  EXPECT_EQ(Show(eq, block, [&](QDialog* d) {
              // Only vertical sliders count as band sliders; any horizontal slider is left out.
              for (auto* s : d->findChildren<QSlider*>()) sliders += s->orientation() == Qt::Vertical ? 1 : 0;
              d->reject();
            }),
            2);
  EXPECT_EQ(sliders, 10);
  UiLibrary normalize("VTNRMUI.so");
  ASSERT_TRUE(normalize.show);
  block.assign(64, 0);
  int checks = 0;
  QStringList modes;
  EXPECT_EQ(Show(normalize, block, [&](QDialog* d) {
              checks = static_cast<int>(d->findChildren<QCheckBox*>().size());
              if (auto* box = d->findChild<QComboBox*>(QStringLiteral("mode")))
                for (int i = 0; i < box->count(); ++i) modes << box->itemText(i);
              d->reject();
            }),
            2);
  EXPECT_EQ(checks, 3);
  EXPECT_EQ(modes.size(), 3);
}

// A small effect description for the shared dialog's own tests.
const arl::fx::EffectLayout& TestLayout() {
  using arl::fx::FieldKind;
  // A three-field layout for a 32-byte block. Its offsets 4, 8 and 12 are the same ones the
  // Amplify engine test writes.
  static const arl::fx::EffectLayout layout{
      "AmplifyPresetsTest", "test", "test", "VTAMP32.so", 32,
      {{"unit", "Gain in", FieldKind::Choice, 4, 0, 0, 0, 1, "Decibels|Percent"},
       {"db", "Gain (dB)", FieldKind::Number, 8, -48, 48, 6, 100},
       {"percent", "Gain (percent)", FieldKind::Number, 12, 0.01, 1000, 200, 100}}};
  return layout;
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arltest::QtApp();
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir_.path().string()));
  }
  arltest::TempDir dir_;
};

TEST_F(DialogTest, PresetsRoundTripThroughTheUsersConfigFolder) {
  arl::ScriptedPrompts prompts;
  const arl::fx::Values initial = arl::fx::Defaults(TestLayout());
  arl::fx::Values loud = initial;
  // Sets the first field (the choice) to index 1 and the third field to 350, so the preset differs
  // from the defaults in two places.
  loud[0].number = 1;
  loud[2].number = 350;
  {
    arl::fx::EffectDialog dialog(TestLayout(), loud);
    EXPECT_EQ(dialog.savePreset(QStringLiteral("Loud / wide")), 0);
    // The preset file must lie under the config folder set in SetUp.
    EXPECT_TRUE(dialog.presets().filePath().startsWith(QString::fromStdString(dir_.path().string())));
  }
  arl::fx::EffectDialog dialog(TestLayout(), initial);
  EXPECT_EQ(dialog.values(), initial);
  auto* box = dialog.findChild<QComboBox*>(QStringLiteral("presets"));
  ASSERT_NE(box, nullptr);
  // findText returning 0 means the saved preset is the combo box's first entry.
  EXPECT_EQ(box->findText(QStringLiteral("Loud / wide")), 0);
  EXPECT_EQ(dialog.loadPreset(QStringLiteral("Loud / wide")), 0);
  EXPECT_EQ(dialog.values(), loud);
  EXPECT_EQ(dialog.loadPreset(QStringLiteral("Unknown")), ARL_FX_PRESET_SET);
  // A name made only of blanks cannot be saved.
  EXPECT_EQ(dialog.savePreset(QStringLiteral("  ")), ARL_FX_PRESET_SAVE);
  EXPECT_EQ(dialog.deletePreset(QStringLiteral("Loud / wide")), 0);
  EXPECT_EQ(dialog.loadPreset(QStringLiteral("Loud / wide")), ARL_FX_PRESET_SET);
  // Each failure was shown with its message.
  ASSERT_EQ(prompts.boxes().size(), 3u);
  EXPECT_EQ(prompts.boxes()[0].number, 394);
  EXPECT_EQ(prompts.boxes()[1].number, 393);
  EXPECT_EQ(prompts.boxes()[2].number, 394);
}

TEST_F(DialogTest, PreviewWithoutAFileIsReported) {
  arl::ScriptedPrompts prompts;
  arl::fx::EffectDialog dialog(TestLayout(), arl::fx::Defaults(TestLayout()));
  // With no file to preview, preview() returns ARL_FX_PREVIEW and shows exactly one prompt.
  EXPECT_EQ(dialog.preview(), ARL_FX_PREVIEW);
  ASSERT_EQ(prompts.boxes().size(), 1u);
  EXPECT_EQ(prompts.boxes()[0].number, 397);
}

TEST_F(DialogTest, MixBrowsesThroughThePromptSeam) {
  arl::ScriptedPrompts prompts;
  // Scripts the next file dialog's answer so clicking Browse... needs no user.
  prompts.AnswerFiles({true, {"/music/loop.wav"}, 0});
  using arl::fx::FieldKind;
  // The block is 272 bytes: the Path field starts at offset 16 and takes 256 bytes, the width
  // Block::text writes.
  static const arl::fx::EffectLayout layout{"MixBrowseTest", "t", "t", "VTMIX32.so", 272,
                                        {{"file", "File", FieldKind::Path, 16}}};
  arl::fx::EffectDialog dialog(layout, arl::fx::Defaults(layout));
  for (auto* button : dialog.findChildren<QPushButton*>())
    if (button->text() == QStringLiteral("Browse...")) button->click();
  EXPECT_EQ(dialog.values()[0].text, "/music/loop.wav");
  ASSERT_EQ(prompts.fileDialogs().size(), 1u);
  EXPECT_EQ(prompts.fileDialogs()[0].kind, arl::FileDialogKind::OpenFile);
}

}  // namespace
