// Writing through the Burn window's calls: the refusals without a writer, image burns followed in
// the progress dialog (to the end and aborted), and the external burner run on a script.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <filesystem>

#include "BurnWriting.h"
#include "CdDrives.h"
#include "CdEngine.h"
#include "ExternalBurner.h"
#include "Prompt.h"
#include "QtTestApp.h"
#include "SettingsStore.h"
#include "TBurnProgressDialog.h"
#include "TestSupport.h"
#include "WaveFile.h"

namespace {

// Application environment needed by the progress and prompt dialogs.
[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::QtAppEnvironment);

// The exact text expected for message 245.
constexpr const char* kNoWriter =
    "Error: No CD-Writer device detected.  A CD-Writer device is required for this feature to work. Either you "
    "don't have a CD-Writer device, or it is not installed correctly, or your CD-Writer device is not compatible "
    "with Windows Media Player 7.";

// Writes a 16-bit sine wave with 440 Hz on channel one and 880 Hz on channel two. Samples are
// flushed every 32768 values and at the last frame, and size × 2 is the byte count of the int16
// samples. A failed ASSERT returns only from this helper.
void WriteTone(const std::string& path, uint32_t rate, uint16_t channels, uint32_t frames) {
  arl::WaveWriteHandle w = arl::CreateWaveFile(path, rate, 16, channels);
  ASSERT_NE(w, nullptr);
  std::vector<int16_t> block;
  for (uint32_t i = 0; i < frames; ++i) {
    for (uint16_t c = 0; c < channels; ++c)
      block.push_back(static_cast<int16_t>(6000.0 * std::sin(2 * M_PI * 440.0 * (c + 1) * i / rate)));
    if (block.size() >= 32768 || i + 1 == frames) {
      ASSERT_TRUE(arl::WriteWaveData(w, block.data(), static_cast<uint32_t>(block.size() * 2)));
      block.clear();
    }
  }
  ASSERT_TRUE(arl::FinishWaveFile(w));
}

// Sorted so comparisons do not depend on directory order.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class BurnWritingTest : public ::testing::Test {
 protected:
  // Each test gets its own settings file and burn work folder. TearDown also cleans up the engine,
  // so no status survives into the next test.
  void SetUp() override {
    arl::SetSettingsFile(dir_.file("settings.ini"));
    std::filesystem::create_directories(images());
    std::filesystem::create_directories(work());
    arl::SetBurnWorkFolder(work());
  }
  void TearDown() override {
    CleanupECDEngine();
    arl::SetBurnWorkFolder("");
    arl::SetSettingsFile("");
  }
  std::string images() const { return dir_.file("images"); }
  std::string work() const { return dir_.file("work"); }
  // Sends the burn to the image folder through the "Disc Image" writer setting.
  void UseImageTarget() {
    arl::SettingsStore(arl::kGroupConfiguration).WriteString(arl::cd::kImageFolderSetting, images());
    arl::SettingsStore(arl::kGroupBurnSetting).WriteString("Writer", "Disc Image");
  }
  arltest::TempDir dir_;
};

// The writer path does not exist, so both the check and the burn return 245. Each shows the error
// box once with the product title, and no image is written.
TEST_F(BurnWritingTest, AWriterThatIsNotThereIsRefusedWithItsMessage) {
  arl::SettingsStore(arl::kGroupConfiguration).WriteString(arl::cd::kImageFolderSetting, images());
  arl::SettingsStore(arl::kGroupBurnSetting).WriteString("Writer", dir_.file("no-writer-here"));
  WriteTone(dir_.file("a.wav"), 44100, 2, 44100);
  arl::ScriptedPrompts prompts;
  EXPECT_EQ(arl::PreCheckBurn(1, {}, 0), 245);
  EXPECT_EQ(arl::BurnPreparedFiles(nullptr, {dir_.file("a.wav")}, {}), 245);
  ASSERT_EQ(prompts.boxes().size(), 2u);
  for (const arl::MessageBoxRequest& box : prompts.boxes()) {
    EXPECT_EQ(box.number, 245);
    EXPECT_EQ(box.text, kNoWriter);
    EXPECT_EQ(box.icon, arl::PromptIcon::Error);
    EXPECT_EQ(box.title, "Veltrane Auralith");
  }
  EXPECT_TRUE(Names(images()).empty());
}

// The second file is at 48000 Hz, so it goes through "Changing Format". Its length keeps the
// dialog up long enough to be watched.
TEST_F(BurnWritingTest, AnImageBurnRunsToItsEndInTheProgressDialog) {
  UseImageTarget();
  WriteTone(dir_.file("a.wav"), 44100, 2, 44100 * 3);
  WriteTone(dir_.file("b.wav"), 48000, 2, 48000 * 120);  // converting it keeps the dialog up a while
  arl::ScriptedPrompts prompts;
  EXPECT_FALSE(arl::UsesExternalBurner());
  EXPECT_EQ(arl::PreCheckBurn(2, {}, 0), 0);
  // Every status the dialog shows, from its first text on (the engine may finish before the
  // first poll on a fast machine: then the dialog shows its end once).
  std::vector<std::string> labels;
  int polls = 0;
  TBurnProgressDialog* seen = nullptr;
  // Consecutive repeats are dropped, so labels holds each step once per stretch.
  auto note = [&labels](const std::string& label) {
    if (labels.empty() || labels.back() != label) labels.push_back(label);
  };
  QTimer watch;
  // The watch hooks each new progress dialog once; seen prevents a second connection to the same
  // dialog.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* d = qobject_cast<TBurnProgressDialog*>(QApplication::activeModalWidget());
    if (d == nullptr || d == seen) return;
    seen = d;
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Burn CD"));
    note(d->StatusLabel->text().toStdString());
    QObject::connect(d, &TBurnProgressDialog::statusApplied, d, [&](const QString& label) {
      ++polls;
      note(label.toStdString());
    });
  });
  watch.start(5);
  EXPECT_EQ(arl::BurnPreparedFiles(nullptr, {dir_.file("a.wav"), dir_.file("b.wav")}, {0, true}), 0);
  EXPECT_EQ(prompts.numbers(), (std::vector<int>{287}));
  ASSERT_GE(polls, 1) << "the dialog followed the burn";
  ASSERT_FALSE(labels.empty());
  // The dialog's first text appears before any status is applied.
  EXPECT_EQ(labels.front(), "CD Burning: ");
  // Labels must come from this set. Their order is not checked, because the steps seen depend on
  // timing.
  const std::vector<std::string> known = {
      "CD Burning: ", "Initializing the CD Recorder...", "Preparing Track # 1 of 2 for Burning...",
      "Preparing Track # 2 of 2 for Burning...", "Changing Format of Track # 2 of 2",
      "Prevent Truncation for Track # 1 of 2", "Prevent Truncation for Track # 2 of 2",
      "Setting Information for Track # 1 of 2", "Setting Information for Track # 2 of 2",
      "Recording Track # 1 of 2", "Recording Track # 2 of 2", "Writing Tracks to CD.... Please Wait.."};
  for (const std::string& label : labels)
    EXPECT_NE(std::find(known.begin(), known.end(), label), known.end()) << label;
  // An image burn leaves a .bin and .cue pair. Audio at 44100 Hz, 16-bit stereo, fills 2352-byte
  // sectors at 75 per second, so 8 s × 75 = 600 and 125 s × 75 = 9375.
  EXPECT_EQ(Names(images()), (std::vector<std::string>{"Burned CD 1.bin", "Burned CD 1.cue"}));
  // 3 s + 5 s guard = 600 sectors, 120 s + 5 s = 9375 sectors.
  EXPECT_EQ(std::filesystem::file_size(images() + "/Burned CD 1.bin"), (600u + 9375u) * 2352u);
}

// Four 30-second tracks at 48000 Hz keep the conversion busy long enough for the timer to click
// Abort. Yes to 239 leads to 238 and a result of 129, and no image is left behind.
TEST_F(BurnWritingTest, AbortDuringAnImageBurnEndsWithTheAbortMessage) {
  UseImageTarget();
  std::vector<std::string> files;
  for (int i = 0; i < 4; ++i) {
    files.push_back(dir_.file("long" + std::to_string(i) + ".wav"));
    WriteTone(files.back(), 48000, 2, 48000 * 30);  // converting these takes a while
  }
  arl::ScriptedPrompts prompts;
  prompts.AnswerBox(arl::PromptAnswer::Yes);
  bool clicked = false;
  QTimer clicker;
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    auto* d = qobject_cast<TBurnProgressDialog*>(QApplication::activeModalWidget());
    if (!d || clicked || !d->CancelBtn->isEnabled()) return;
    clicked = true;
    d->CancelBtn->click();
  });
  clicker.start(10);
  EXPECT_EQ(arl::BurnPreparedFiles(nullptr, files, {0, false}), 129);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(prompts.numbers(), (std::vector<int>{239, 238}));
  EXPECT_TRUE(Names(images()).empty());
  TBURNSTATUS s{};
  // After the run, the engine still reports state 6; it is only cleaned up in TearDown.
  ASSERT_EQ(GetCDBurningStatus(&s), 0);
  EXPECT_EQ(s.state, 6);
}

#ifndef _WIN32
// The script records its argument count, its first argument, and the playlist text. The test
// checks four things: the playlist arrives as one argument despite spaces, it lives in the work
// folder with an OTI prefix and .asx extension, its names are escaped (" as &quot;, & as &amp;),
// and it is removed afterwards.
TEST_F(BurnWritingTest, TheExternalBurnerGetsThePlaylistAsOneArgument) {
  // The burner: a script that records its arguments and the playlist it was given.
  const std::string script = dir_.file("burner.sh");
  const std::string record = dir_.file("record.txt");
  arltest::WriteBytes(script, {});
  {
    QFile f(QString::fromStdString(script));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The record path is single-quoted inside the script, so a temp path with spaces still works.
    f.write(("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + record + "'\ncat \"$1\" >> '" + record + "'\n").c_str());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  arl::SettingsStore(arl::kGroupConfiguration).WriteString(arl::kExternalBurnerSetting, script);
  ASSERT_EQ(arl::ExternalBurnerProgram(), script);
  const std::vector<std::string> files = {dir_.file("one song.wav"), dir_.file("say \"hi\" & go.wav")};
  EXPECT_EQ(arl::RunExternalBurner(arl::ExternalBurnerProgram(), files, work()), 0);

  const std::string got(reinterpret_cast<const char*>(arltest::ReadBytes(record).data()), arltest::ReadBytes(record).size());
  const std::size_t first = got.find('\n'), second = got.find('\n', first + 1);
  ASSERT_NE(second, std::string::npos) << got;
  EXPECT_EQ(got.substr(0, first), "1");
  const std::string playlist = got.substr(first + 1, second - first - 1);
  EXPECT_EQ(std::filesystem::path(playlist).parent_path(), std::filesystem::path(work()));
  EXPECT_EQ(std::filesystem::path(playlist).filename().string().rfind("OTI", 0), 0u);
  EXPECT_EQ(std::filesystem::path(playlist).extension(), ".asx");
  EXPECT_EQ(got.substr(second + 1), "<Ref href = \"" + files[0] + "\"/>\n<Ref href = \"" + dir_.file("") +
                                        "say &quot;hi&quot; &amp; go.wav\"/>\n");
  EXPECT_TRUE(Names(work()).empty()) << "the playlist is removed";
}

// Runs only on machines without a CD writer. Yes to the 422 offer opens the download link once, an
// OK box 422 follows, and the burn returns 422. A program whose interpreter cannot start returns
// 424 and leaves no playlist in the work folder.
TEST_F(BurnWritingTest, WithoutABurnerProgramTheDownloadIsOfferedFirst) {
  if (GetNumCDWriters() != 0) GTEST_SKIP() << "this machine has a CD writer";
  arl::ScriptedPrompts prompts;
  prompts.AnswerBox(arl::PromptAnswer::Yes);
  ASSERT_TRUE(arl::UsesExternalBurner());
  EXPECT_EQ(arl::PreCheckBurn(1, {}, 0), 0) << "the external burner has no check";
  EXPECT_EQ(arl::BurnPreparedFiles(nullptr, {dir_.file("a.wav")}, {}), 422);
  EXPECT_EQ(prompts.numbers(), (std::vector<int>{422, 422}));
  EXPECT_EQ(prompts.boxes()[0].buttons, arl::PromptButtons::YesNo);
  EXPECT_EQ(prompts.boxes()[1].buttons, arl::PromptButtons::Ok);
  EXPECT_EQ(prompts.urls(), (std::vector<std::string>{"https://www.veltrane.example/auralith/cd-plugin"}));
  // A program that cannot be started.
  const std::string broken = dir_.file("broken");
  arltest::WriteBytes(broken, {'#', '!', '/', 'n', 'o', '\n'});
  std::filesystem::permissions(broken, std::filesystem::perms::owner_all);
  EXPECT_EQ(arl::RunExternalBurner(broken, {dir_.file("a.wav")}, work()), 424);
  EXPECT_TRUE(Names(work()).empty());
}
#endif

}  // namespace
