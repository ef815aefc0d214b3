/*
 * Exercises RAExport end to end under a Qt application. A zero-delay timer queued before each call
 * works the modal dialog once its event loop is running. The output is checked with ffprobe fields
 * and an ffmpeg decode, and the temporary folder's entry count shows what a rename or cancel left
 * behind.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <filesystem>

#include "Mp3TestAudio.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "vtwav2ra.h"

namespace {

// Clicks `button` of the library's dialog once it is up, after `before` ran on it.
template <typename Before>
void WhenShown(const char* button, Before before) {
  // The zero delay means the callback runs only after RAExport has entered exec, so the active
  // modal widget is the library's dialog.
  QTimer::singleShot(0, [button, before] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    before(dialog);
    auto* b = dialog->findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr);
    b->click();
  });
}

class RaExport : public ::testing::Test {
 protected:
  void SetUp() override { arltest::QtApp(); }
  // Counts every directory entry, not only regular files.
  size_t Files() const { return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {})); }
  arltest::TempDir dir;
};

TEST_F(RaExport, WritesRealAudioAtEightKilohertzMono) {
  const std::string wav = dir.file("song.wav");
  mp3test::WriteWave(wav, mp3test::MakeTones(44100, 2, 16, 3 * 44100));
  char ra[VTWAV2RA_PATH_SIZE] = {};
  std::strncpy(ra, dir.file("song.ra").c_str(), sizeof ra - 1);
  WhenShown("StartButton", [](QWidget*) {});
  ASSERT_EQ(RAExport(nullptr, wav.c_str(), ra), VTWAV2RA_OK);
  EXPECT_EQ(std::string(ra), dir.file("song.ra"));
  EXPECT_EQ(mp3test::ProbeValue(ra, "format=format_name"), "rm");
  EXPECT_EQ(mp3test::ProbeValue(ra, "stream=codec_name"), "ra_144");
  EXPECT_EQ(mp3test::ProbeValue(ra, "stream=sample_rate"), "8000");
  EXPECT_EQ(mp3test::ProbeValue(ra, "stream=channels"), "1");
  // The decoded length is the source's.
  const auto decoded = mp3test::Run({"ffmpeg", "-v", "error", "-i", ra, "-f", "s16le", "-ac", "1", "-ar", "8000",
                                     dir.file("back.raw")});
  ASSERT_EQ(decoded.exitCode, 0) << decoded.output;
  // The raw decode is 16-bit mono at 8000 Hz, 16000 bytes per second, so the 3-second source
  // should give about 48000 bytes.
  EXPECT_NEAR(static_cast<double>(std::filesystem::file_size(dir.file("back.raw"))) / 16000.0, 3.0, 0.05);
}

TEST_F(RaExport, TheUserMayRenameOrCancel) {
  const std::string wav = dir.file("song.wav");
  mp3test::WriteWave(wav, mp3test::MakeTones(22050, 1, 8, 22050));
  char ra[VTWAV2RA_PATH_SIZE] = {};
  std::strncpy(ra, dir.file("song.ra").c_str(), sizeof ra - 1);
  const std::string renamed = dir.file("other name.ra");
  WhenShown("StartButton", [&renamed](QWidget* d) {
    d->findChild<QLineEdit*>("FileNameEdit")->setText(QString::fromStdString(renamed));
  });
  ASSERT_EQ(RAExport(nullptr, wav.c_str(), ra), VTWAV2RA_OK);
  EXPECT_EQ(std::string(ra), renamed);
  EXPECT_EQ(mp3test::ProbeValue(renamed, "stream=codec_name"), "ra_144");

  WhenShown("CancelButton", [](QWidget*) {});
  std::strncpy(ra, dir.file("cancelled.ra").c_str(), sizeof ra - 1);
  EXPECT_EQ(RAExport(nullptr, wav.c_str(), ra), VTWAV2RA_CANCELLED);
  // The folder holds only song.wav and the renamed file; the cancelled name was never created.
  EXPECT_EQ(Files(), 2u);
  EXPECT_EQ(RAExport(nullptr, nullptr, ra), VTWAV2RA_ERR_ARGUMENT);
}

TEST_F(RaExport, CancelWhileEncodingLeavesNoFile) {
  const std::string wav = dir.file("long.wav");
  mp3test::WriteWave(wav, mp3test::MakeTones(44100, 2, 16, 120 * 44100));
  char ra[VTWAV2RA_PATH_SIZE] = {};
  std::strncpy(ra, dir.file("long.ra").c_str(), sizeof ra - 1);
  WhenShown("StartButton", [](QWidget* d) {
    // Cancel as soon as the export runs.
    QTimer::singleShot(0, d, [d] { d->findChild<QPushButton*>("CancelButton")->click(); });
  });
  EXPECT_EQ(RAExport(nullptr, wav.c_str(), ra), VTWAV2RA_CANCELLED);
  // Only long.wav remains, so the cancelled encode left no partial output.
  EXPECT_EQ(Files(), 1u);
}

}  // namespace
