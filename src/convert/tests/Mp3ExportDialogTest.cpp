/*
 * Tests the MP3 export dialog with the real LAME library from the build folder and WAV sources
 * written by the program's own writer. The tests cover label shortcuts, the format probe on
 * reordered and unreadable WAV files, bitrate lists per sample rate, saving without a prompt,
 * cancelling mid-encode, 8-bit sources and a source no encoder accepts. Prompts go through
 * ScriptedPrompts, so messages are recorded by text or number instead of shown.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "LameEncLoader.h"
#include "Mp3EncoderChoice.h"
#include "Prompt.h"
#include "QtTestApp.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "WaveFile.h"
#include "WaveToMp3ConversionForm.h"

namespace {

// A sine tone as a PCM WAV file written through the program's own writer.
void WriteTone(const std::string& path, uint32_t rate, uint16_t bits, uint16_t channels, double seconds) {
  // ASSERT in a void helper only returns from the helper; the calling test goes on, with the
  // failure recorded.
  arl::WaveWriteHandle w = arl::CreateWaveFile(path, rate, bits, channels);
  ASSERT_NE(w, nullptr);
  const auto frames = static_cast<uint32_t>(seconds * rate);
  std::vector<uint8_t> block;
  for (uint32_t i = 0; i < frames; ++i) {
    const double v = 0.5 * std::sin(2 * M_PI * 440.0 * i / rate);
    for (uint16_t c = 0; c < channels; ++c) {
      // 8-bit PCM is unsigned around 128; 16-bit samples are signed and written low byte first.
      // The amplitude is 0.5 in both cases, so nothing clips.
      if (bits == 8) {
        block.push_back(static_cast<uint8_t>(128 + std::lround(v * 127)));
      } else {
        const auto s = static_cast<int16_t>(std::lround(v * 32767));
        block.push_back(static_cast<uint8_t>(s & 0xFF));
        block.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
      }
    }
    // Samples are written in blocks of at least kWaveBlockBytes, with the remainder flushed after
    // the loop, so the writer is tested with more than one call.
    if (block.size() >= arl::kWaveBlockBytes) {
      ASSERT_TRUE(arl::WriteWaveData(w, block.data(), static_cast<uint32_t>(block.size())));
      block.clear();
    }
  }
  if (!block.empty()) {
    ASSERT_TRUE(arl::WriteWaveData(w, block.data(), static_cast<uint32_t>(block.size())));
  }
  ASSERT_TRUE(arl::FinishWaveFile(w));
}

// Reads each combo entry as an integer; an entry that is not a number becomes 0.
std::vector<int> Items(QComboBox* box) {
  std::vector<int> out;
  for (int i = 0; i < box->count(); ++i) out.push_back(box->itemText(i).toInt());
  return out;
}

class Mp3ExportDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    arltest::QtApp();
    arl::SetSettingsFile(dir.file("settings.ini"));
    arl::SetLameEncFolder(ARL_BIN_DIR);
  }
  void TearDown() override { arl::SetSettingsFile(""); }
  arltest::TempDir dir;
  arl::ScriptedPrompts prompts;
};

// The labels' "&" marks their shortcut (shown underlined, not as "&"): Alt+E and Alt+B move the
// focus to the combo box each label names.
TEST_F(Mp3ExportDialog, LabelsTakeTheFocusToTheirBoxes) {
  // The form must really be the active window, otherwise the Alt+key presses would not reach it.
  TWaveToMP3ConversionForm form;
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  struct Case {
    const char* text;
    Qt::Key key;
    QComboBox* box;
  };
  for (const Case& c : {Case{"&Encoder:", Qt::Key_E, form.EncoderComboBox},
                        Case{"&Bitrate (kbit/s):", Qt::Key_B, form.BitrateComboBox}}) {
    SCOPED_TRACE(c.text);
    QLabel* label = nullptr;
    for (QLabel* l : form.findChildren<QLabel*>()) {
      // Labels are matched by their raw text with the "&", which is how Qt stores a shortcut
      // marker.
      if (l->text() == QString::fromLatin1(c.text)) label = l;
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->buddy(), c.box);
    form.StartButton->setFocus();
    // Focus is moved to the Start button first, so landing on the combo box can only come from the
    // shortcut.
    QTest::keyClick(&form, c.key, Qt::AltModifier);
    EXPECT_TRUE(c.box->hasFocus());
  }
}

// A valid WAV whose "fmt " chunk is not first gets the same LAME list as the canonical file;
// a source the probe cannot open or that is shorter than a WAV header is told once, by name.
TEST_F(Mp3ExportDialog, LameProbeReadsTheFormatChunkWhereverItIsAndTellsUnreadableSources) {
  const std::string canonical = dir.file("canonical.wav");
  WriteTone(canonical, 22050, 16, 1, 0.5);
  std::vector<uint8_t> bytes = arltest::ReadBytes(canonical);
  // A LIST chunk between "WAVE" and "fmt ", the RIFF size grown to match.
  const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 10, 0, 0, 0, 'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 0, 0};
  // Offset 12 is right after "RIFF", the size and "WAVE", so the 18-byte chunk lands before "fmt
  // ".
  bytes.insert(bytes.begin() + 12, list.begin(), list.end());
  const uint32_t riff = static_cast<uint32_t>(bytes.size() - 8);
  // The RIFF size is rewritten little endian as the file length minus the 8 bytes of "RIFF" and
  // the size field.
  for (int i = 0; i < 4; ++i) bytes[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(riff >> (8 * i));
  const std::string moved = dir.file("moved.wav");
  arltest::WriteBytes(moved, bytes);
  const arl::LameEncApi* lame = arl::SharedLameEnc();
  ASSERT_NE(lame, nullptr);
  arl::Mp3EncoderLists expected, lists;
  ASSERT_EQ(arl::PrepareMp3Encoders(lame, canonical, expected), 0);
  ASSERT_EQ(arl::PrepareMp3Encoders(lame, moved, lists), 0);
  EXPECT_FALSE(lists.lameBitrates.empty());
  EXPECT_EQ(lists.lameBitrates, expected.lameBitrates);
  EXPECT_EQ(lists.lameBitrates.back(), 160);  // 22050 Hz: nothing above 160
  EXPECT_TRUE(prompts.boxes().empty());

  // 40 bytes of the reordered file stop 10 bytes into "fmt ": 12 bytes of RIFF header, 18 of LIST
  // and the 8-byte chunk header.
  arltest::WriteBytes(dir.file("short.wav"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40));
  struct Case {
    std::string source;
    const char* shown;
  };
  for (const Case& c : {Case{dir.file("missing.wav"), "Not Opened"}, Case{dir.file("short.wav"), "File Read Error"}}) {
    SCOPED_TRACE(c.source);
    const size_t before = prompts.boxes().size();
    // Two OK answers are queued, so even a second box would be answered; the count below then
    // proves only one was shown.
    prompts.AnswerBox(arl::PromptAnswer::Ok);
    prompts.AnswerBox(arl::PromptAnswer::Ok);
    EXPECT_EQ(arl::PrepareMp3Encoders(lame, c.source, lists), -1);
    ASSERT_GE(prompts.boxes().size(), before + 1);
    EXPECT_EQ(prompts.boxes()[before].text, c.shown);
    // Counts the boxes with the expected text from this case's first box on, which must be exactly
    // one.
    EXPECT_EQ(std::count_if(prompts.boxes().begin() + static_cast<std::ptrdiff_t>(before), prompts.boxes().end(),
                            [&](const arl::MessageBoxRequest& b) { return b.text == c.shown; }),
              1);
  }
}

TEST_F(Mp3ExportDialog, SaveModeEncodesWithoutAskingAndRemembersTheChoice) {
  const std::string wav = dir.file("tone.wav");
  const std::string mp3 = dir.file("tone.mp3");
  WriteTone(wav, 44100, 16, 2, 2.0);
  TWaveToMP3ConversionForm form;
  ASSERT_NE(arl::SharedLameEnc(), nullptr);
  ASSERT_EQ(form.Prepare(wav, mp3), 0);
  EXPECT_EQ(form.EncoderComboBox->itemText(0).toStdString(), "Lame Encoder");
  // "Save" mode encodes at the given 128 kbit/s without waiting for Start, and Show returns false
  // once the dialog closes itself.
  EXPECT_FALSE(form.Show("Save", 128));  // closes by itself when done
  EXPECT_EQ(form.LastBitrate(), 128);
  EXPECT_TRUE(prompts.boxes().empty());
  const auto bytes = arltest::ReadBytes(mp3);
  ASSERT_GT(bytes.size(), 10000u);
  arl::SettingsStore settings(arl::kGroupSettings);
  // The encoder and bit rate used must be stored under the settings group, for the next time the
  // dialog is shown.
  EXPECT_EQ(settings.ReadString("MP3 Export Codec", ""), "Lame Encoder");
  EXPECT_EQ(settings.ReadInt("MP3 Export BitRate", 0), 128);
}

TEST_F(Mp3ExportDialog, LameBitrateListsFollowTheSourceRate) {
  struct Case {
    uint32_t rate;
    int mustNotExceed;  // highest allowed
    int mustExceed;     // lowest allowed is above this
  };
  // At 22050 Hz the LAME list must stay within 24 to 160 kbit/s; at 44100 Hz it is allowed up to
  // 320 and must stay above 24.
  for (const Case c : {Case{22050, 160, 20}, Case{44100, 320, 24}}) {
    const std::string wav = dir.file("r" + std::to_string(c.rate) + ".wav");
    WriteTone(wav, c.rate, 16, 2, 0.2);
    TWaveToMP3ConversionForm form;
    ASSERT_EQ(form.Prepare(wav, dir.file("out.mp3")), 0);
    form.EncoderComboBox->setCurrentIndex(0);
    ASSERT_EQ(form.EncoderComboBox->currentText().toStdString(), "Lame Encoder");
    const auto items = Items(form.BitrateComboBox);
    ASSERT_FALSE(items.empty()) << c.rate;
    for (int b : items) {
      EXPECT_LE(b, c.mustNotExceed) << c.rate;
      EXPECT_GT(b, c.mustExceed) << c.rate;
    }
  }
}

TEST_F(Mp3ExportDialog, CancelDuringAnEncodingStopsItAndLeavesNoDestination) {
  const std::string wav = dir.file("long.wav");
  const std::string mp3 = dir.file("long.mp3");
  WriteTone(wav, 44100, 16, 2, 60.0);
  TWaveToMP3ConversionForm form;
  ASSERT_EQ(form.Prepare(wav, mp3), 0);
  // Runs once Show's event loop has started, so Start and Cancel act on the shown dialog, with
  // Cancel coming before the encode can end.
  QTimer::singleShot(0, &form, [&form] {
    form.StartButtonClick();
    form.CancelButtonClick();
  });
  // A cancelled encode shows message 242 once and must leave no MP3 file behind.
  EXPECT_TRUE(form.Show("SaveAs", 0));
  EXPECT_EQ(prompts.numbers(), std::vector<int>{242});
  EXPECT_FALSE(std::filesystem::exists(mp3));
}

TEST_F(Mp3ExportDialog, EightBitSourcesEncode) {
  const std::string wav = dir.file("eight.wav");
  const std::string mp3 = dir.file("eight.mp3");
  WriteTone(wav, 44100, 8, 1, 1.0);
  TWaveToMP3ConversionForm form;
  ASSERT_EQ(form.Prepare(wav, mp3), 0);
  EXPECT_FALSE(form.Show("Save", 64));
  EXPECT_GT(std::filesystem::file_size(mp3), 4000u);
}

TEST_F(Mp3ExportDialog, NoEncoderForTheSourceShowsMessage230) {
  const std::string wav = dir.file("odd.wav");
  WriteTone(wav, 96000, 16, 2, 0.1);  // no MP3 form exists for 96 kHz
  TWaveToMP3ConversionForm form;
  // With LAME removed, only the other encoders are probed, and none of them accepts 96 kHz, so
  // Prepare fails and message 230 is shown.
  form.SetLameApi(nullptr);
  EXPECT_EQ(form.Prepare(wav, dir.file("x.mp3")), -1);
  EXPECT_EQ(prompts.numbers(), std::vector<int>{230});
}

}  // namespace
