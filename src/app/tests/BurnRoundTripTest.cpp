// The whole burn command as the user runs it, from the Burn window to a disc image and back: a
// CD-format WAV, a WAV of another format, an MP3 and a WMA entry, all normalised, written with
// the truncation guard and ripped back through the ripping engine track by track. What each
// track should hold comes from the same decoders, Normalize plug-in and format conversion run
// here on copies; the originals must come out of it byte for byte as they went in.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <thread>

#include "BurnListPanel.h"
#include "BurnNormalize.h"
#include "BurnPreparation.h"
#include "BurnTags.h"
#include "CdDrives.h"
#include "CdEngine.h"
#include "CdImage.h"
#include "ConvertJob.h"
#include "EditorWindows.h"
#include "EffectLibrary.h"
#include "ID3v2.h"
#include "ImageRip.h"
#include "Mp3Wav.h"
#include "Prompt.h"
#include "Ripping.h"
#include "SettingsStore.h"
#include "ShellTestApp.h"
#include "TOKBottomDlg.h"
#include "TestSupport.h"
#include "WavMp3.h"
#include "WaveFile.h"
#include "WmaStreamBinding.h"

namespace fs = std::filesystem;

namespace {

[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::ShellTestApp);

constexpr std::size_t kSector = 2352;
constexpr int16_t kQuiet = 4000;  // the fixtures' peak, far below full scale

// A 16-bit WAV of a quiet tone with a little noise.
void WriteTone(const std::string& path, uint32_t rate, uint16_t channels, uint32_t frames, double hz, uint32_t seed) {
  std::vector<uint8_t> bytes = arltest::PcmWaveHeader(rate, channels, 16, frames * channels * 2u);
  uint32_t noise = seed * 7919u + 1u;
  for (uint32_t i = 0; i < frames; ++i) {
    for (uint16_t c = 0; c < channels; ++c) {
      noise = noise * 1664525u + 1013904223u;
      const double v = (kQuiet - 64) * std::sin(2 * std::numbers::pi * hz * i / rate + c) +
                       static_cast<double>((noise >> 16) % 64) - 32;
      arltest::PutU16(bytes, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v))));
    }
  }
  arltest::WriteBytes(path, bytes);
}

arl::TID3v2 Tag(const std::string& title) {
  arl::TID3v2 tag;
  tag.SetTitle(title);
  tag.SetArtist("The Band");
  tag.SetAlbum("Round Trip");
  return tag;
}

// The answers a user gives: the first button everywhere, but No to replacing the originals.
class UserPrompts : public arl::ScriptedPrompts {
 public:
  arl::PromptAnswer MessageBox(const arl::MessageBoxRequest& request) override {
    const arl::PromptAnswer first = arl::ScriptedPrompts::MessageBox(request);
    return request.text == arl::kReplaceOriginalsQuestion ? arl::PromptAnswer::No : first;
  }
};

int Peak(const std::vector<uint8_t>& pcm) {
  int peak = 0;
  for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
    const auto s = static_cast<int16_t>(static_cast<uint16_t>(pcm[i] | (pcm[i + 1] << 8)));
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  return peak;
}

// What one entry becomes on the disc, made with the program's own decoders, plug-in and
// conversion in `scratch`: decoded (MP3, WMA), normalised, converted to CD audio when it is not.
class Expectation {
 public:
  explicit Expectation(std::string scratch) : scratch_(std::move(scratch)) {
    arl::LoadEffectLibraries(std::string(ARL_PLUGIN_BIN_DIR) + "/", effects_);
  }

  std::vector<uint8_t> Of(const std::string& source, int n) {
    const std::string base = scratch_ + "/" + std::to_string(n);
    std::string wav = source;
    if (source.ends_with(".mp3")) {
      wav = base + "-decoded.wav";
      EXPECT_EQ(arl::mp3wav::ConvertMP3FileIntoWave(source.c_str(), wav.c_str()), 0);
    } else if (source.ends_with(".wma")) {
      wav = base + "-decoded.wav";
      const arl::WmaStreamApi* api = nullptr;
      EXPECT_EQ(arl::BindWmaStream(api), 0);
      if (api == nullptr) return {};
      int32_t cancel = 0, percent = 0, status = 1;
      EXPECT_EQ(api->ConvertWmaFileIntoWave(source.c_str(), wav.c_str(), &cancel, &percent, &status), 0);
      EXPECT_EQ(status, 0);
    }
    const std::string normalised = base + "-normalised.wav";
    std::atomic<arl::Job*> job{nullptr};
    EXPECT_EQ(arl::NormalizeForBurn(effects_, wav, normalised, scratch_, job,
                                    [](const std::string&, const arl::EffectJobPollFunction& poll) {
                                      while (poll(false).state == arl::JobState::Running)
                                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                    }),
              0);
    arl::WaveFormat format;
    EXPECT_EQ(arl::ProbeWaveFormat(normalised, format), arl::kWaveOk);
    if (format.samplesPerSec == 44100 && format.bitsPerSample == 16 && format.channels == 2)
      return arltest::WaveData(normalised);
    const std::string converted = base + "-cd.wav";
    arl::fmthlp::ConvertJob convert;
    EXPECT_EQ(convert.Prepare(normalised.c_str(), converted.c_str(), arl::fmthlp::MakeConvertFormat(44100, 16, 2)), 0);
    arl::fmthlp::ConvertControl control;
    EXPECT_EQ(convert.Run(control), 0);
    return arltest::WaveData(converted);
  }

 private:
  std::string scratch_;
  arl::TEffectLibraryList effects_;
};

std::map<std::string, std::vector<uint8_t>> Snapshot(const fs::path& folder) {
  std::map<std::string, std::vector<uint8_t>> bytes;
  for (const auto& e : fs::directory_iterator(folder)) bytes[e.path().filename().string()] = arltest::ReadBytes(e.path().string());
  return bytes;
}

TEST(BurnRoundTrip, NormalisedMixedListRipsBackAsPreparedWithGuardAndCdText) {
  arltest::TempDir dir, work, scratch;
  arltest::PrepareSettings(dir.file("settings.ini"), false);
  arl::SetWmaStreamFolder(ARL_BIN_DIR);
  arl::SetWmaTagsFolder(ARL_BIN_DIR);
  arl::SetEffectPluginFolder(ARL_PLUGIN_BIN_DIR);
  fs::create_directories(dir.file("images"));
  fs::create_directories(dir.file("music"));
  arl::SettingsStore(arl::kGroupConfiguration).WriteString(arl::cd::kImageFolderSetting, dir.file("images"));
  arl::SettingsStore(arl::kGroupBurnSetting).WriteString("Writer", "Disc Image");

  // The list: CD audio with 7 frames into its last sector, 22.05 kHz mono, an MP3 and a WMA file,
  // a second and a half or two each, every one tagged.
  const std::string music = dir.file("music");
  const std::vector<std::string> entries = {music + "/alpha.wav", music + "/beta.wav", music + "/gamma.mp3",
                                            music + "/delta.wma"};
  const std::vector<std::string> titles = {"Alpha", "Beta", "Gamma", "Delta"};
  WriteTone(entries[0], 44100, 2, 2 * 44100 + 7, 440, 1);
  WriteTone(entries[1], 22050, 1, 33075, 330, 2);
  ASSERT_EQ(arl::WriteId3Chunk(entries[0], arl::BuildId3ChunkData(Tag(titles[0]))), 0);
  ASSERT_EQ(arl::WriteId3Chunk(entries[1], arl::BuildId3ChunkData(Tag(titles[1]))), 0);
  WriteTone(scratch.file("gamma-source.wav"), 44100, 2, 66150, 550, 3);
  ASSERT_EQ(arl::wavmp3::ConvertWaveFileToMp3(scratch.file("gamma-source.wav").c_str(), entries[2].c_str(), 128000), 0);
  arl::TID3v2 gamma = Tag(titles[2]);
  ASSERT_TRUE(gamma.SaveToFile(entries[2]));
  const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  ASSERT_FALSE(ffmpeg.isEmpty()) << "ffmpeg makes the WMA fixture";
  QProcess wma;
  wma.start(ffmpeg, {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=660:duration=1.5",
                     "-ac", "2", "-c:a", "wmav2", "-b:a", "128k", "-metadata", "title=Delta", "-metadata",
                     "artist=The Band", "-metadata", "album=Round Trip", QString::fromStdString(entries[3])});
  ASSERT_TRUE(wma.waitForFinished(20000));
  ASSERT_EQ(wma.exitCode(), 0) << wma.readAllStandardError().toStdString();
  const auto originals = Snapshot(music);

  std::vector<std::vector<uint8_t>> expected;
  {
    Expectation expectation(scratch.path().string());
    for (std::size_t i = 0; i < entries.size(); ++i) expected.push_back(expectation.Of(entries[i], static_cast<int>(i)));
  }
  for (const auto& e : expected) ASSERT_FALSE(e.empty());

  UserPrompts prompts;
  bool speedShown = false;
  {
    arltest::EditorWindows windows(work.path().string());
    TCDBurnForm& burn = windows.Burn();
    windows.Form().hide();
    burn.show();
    QApplication::processEvents();
    for (const std::string& e : entries) ASSERT_TRUE(burn.AddFile(QString::fromStdString(e), false)) << e;
    burn.panel()->NormalizeAllBtn->click();
    ASSERT_TRUE(burn.panel()->NormalizeAll());
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      auto* speed = qobject_cast<TOKBottomDlg*>(QApplication::activeModalWidget());
      if (speed == nullptr || speedShown) return;
      speedShown = true;
      if (!speed->preventClipping->isChecked()) speed->preventClipping->click();
      speed->OKBtn->click();
    });
    driver.start(10);
    burn.panel()->BurnCDBitBtn->click();
    ASSERT_TRUE(arltest::Pump([&] { return !prompts.boxes().empty() && prompts.boxes().back().text == arl::kReplaceOriginalsQuestion; },
                              60000))
        << "shown: " << ::testing::PrintToString(prompts.numbers());
    ASSERT_TRUE(arltest::Pump([] { return !arl::AppBusy(); }, 10000));
    driver.stop();
    EXPECT_EQ(prompts.numbers(), (std::vector<int>{287, 0})) << "the writer's result, then the replace question";
    // Nothing of the preparation is left in the work folder.
    EXPECT_TRUE(fs::is_empty(work.path()));
  }
  EXPECT_TRUE(speedShown);
  EXPECT_TRUE(Snapshot(music) == originals) << "an original was changed";
  EXPECT_EQ(Snapshot(dir.file("images")).size(), 2u);

  const int drive = arltest::ImageDrive("Burned CD 1.cue");
  ASSERT_GE(drive, 0);
  ASSERT_EQ(ASPIGetNumTracks(drive), 4);
  int32_t nextStart = 0;
  for (int t = 0; t < 4; ++t) {
    SCOPED_TRACE(titles[static_cast<std::size_t>(t)]);
    std::vector<uint8_t> want = expected[static_cast<std::size_t>(t)];
    EXPECT_GE(Peak(want), 32767 * 9 / 10) << "normalised to full scale";
    // The audio padded to whole sectors, then five seconds of guard silence.
    const auto audioSectors = static_cast<int32_t>((want.size() + kSector - 1) / kSector);
    const int32_t sectors = std::max(audioSectors + 375, 300);
    want.resize(static_cast<std::size_t>(sectors) * kSector, 0);
    uint8_t audio = 0;
    int32_t length = 0, start = 0;
    ASSERT_EQ(ASPIGetTrackDetails(drive, t + 1, &audio, &length, &start), 0);
    EXPECT_NE(audio, 0);
    EXPECT_EQ(start, nextStart) << "each track starts where the one before ends";
    EXPECT_EQ(length, sectors);
    nextStart = start + length;
    const std::vector<uint8_t> ripped = arltest::RipImageTrack(drive, t + 1, scratch.file("rip" + std::to_string(t) + ".wav"));
    EXPECT_EQ(ripped.size(), want.size());
    EXPECT_TRUE(ripped == want) << "the track differs from the prepared audio";
  }

  arl::cd::DriveEntry entry;
  ASSERT_TRUE(arl::cd::DriveList::Instance().Get(drive, entry));
  const auto text = arl::cd::ReadCdText(entry);
  ASSERT_EQ(text.size(), 5u);
  // Every entry's song information survives decoding and normalising; as all tracks agree on the
  // album and the artist, the disc carries them too.
  for (std::size_t t = 0; t < titles.size(); ++t) {
    EXPECT_EQ(text[t + 1].title, titles[t]);
    EXPECT_EQ(text[t + 1].performer, "The Band");
  }
  EXPECT_EQ(text[0].title, "Round Trip");
  EXPECT_EQ(text[0].performer, "The Band");
  arl::SetEffectPluginFolder("");
  arl::SetWmaStreamFolder("");
  arl::SetWmaTagsFolder("");
  arl::SetSettingsFile("");
}

}  // namespace
