// Auditions of burn list entries on a private sound server: WAV and MP3 through the audio engine
// (an MP3 starts on its decoded head and moves over to the whole decode), WMA through WmaStream;
// stopping leaves nothing in the work folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include <filesystem>

#include "AudioEngine.h"
#include "BurnListPanel.h"
#include "Mp3TestAudio.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "WavMp3.h"
#include "WmaStreamBinding.h"

namespace {

[[maybe_unused]] auto* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::QtAppEnvironment);

bool Pump(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

std::size_t FilesIn(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

TEST(BurnAudition, EachKindPlaysAndStoppingCleansUp) {
  arltest::TempDir source, work;
  arl::SetWmaStreamFolder(ARL_BIN_DIR);
  const std::string wav = source.file("a.wav"), mp3 = source.file("b.mp3");
  mp3test::WriteWave(wav, mp3test::MakeTones(44100, 2, 16, 44100 * 20));
  ASSERT_EQ(arl::wavmp3::ConvertWaveFileToMp3(wav.c_str(), mp3.c_str(), 128000), 0);
  TBurnListPanel panel;
  panel.SetWorkFolderSource([&] { return work.path().string(); });
  ASSERT_TRUE(panel.AddFile(wav, false));
  ASSERT_TRUE(panel.AddFile(mp3, false));
  ASSERT_TRUE(panel.AddFile(ARL_SEED_WMA, false));

  panel.SelectEntry(0);
  panel.AuditionClick();
  EXPECT_TRUE(Pump([] { return arl::engine::AudioGetPosition(1) > 0; }, 3000));
  panel.StopAuditions();

  panel.SelectEntry(1);
  panel.AuditionClick();
  EXPECT_TRUE(Pump([] { return arl::engine::AudioGetPosition(1) > 0; }, 3000));
  // The head's decode goes once the whole file plays: one decoded file remains while playing.
  EXPECT_TRUE(Pump([&] { return FilesIn(work.path()) == 1; }, 5000));
  EXPECT_TRUE(Pump([] { return arl::engine::AudioGetPosition(1) > 0; }, 3000));
  panel.StopAuditions();
  EXPECT_EQ(FilesIn(work.path()), 0u);

  panel.SelectEntry(2);
  panel.AuditionClick();
  EXPECT_NE(panel.WmaAudition(), nullptr);
  panel.StopAuditions();
  EXPECT_EQ(panel.WmaAudition(), nullptr);

  // Stopping during the MP3's whole decode also leaves nothing.
  panel.SelectEntry(1);
  panel.AuditionClick();
  panel.StopAuditions();
  EXPECT_EQ(FilesIn(work.path()), 0u);
  arl::engine::AudioEngineShutdown();
}

}  // namespace
