// The editor window with files of other formats: MP3 opened through the decoder and saved back
// through the encoder, damaged MP3 files, WMA import, and the song information saved with a file.
#include "EditorWindowFixture.h"

namespace {

using namespace editortest;

// A file named .mp3 that the decoder cannot read is reported as unreadable, not as a missing
// MP3 component (message 229 would offer a download although decoding works).
TEST_F(EditorWindowTest, DamagedMp3IsReportedAsUnreadableNotAsAMissingComponent) {
  std::string random(4096, '\0');
  uint32_t x = 12345;
  for (char& c : random) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  const std::pair<const char*, std::string> cases[] = {
      {"empty.mp3", std::string()}, {"text.mp3", std::string(300, 'a') + "\nnot audio\n"}, {"random.mp3", random}};
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    arltest::WriteBytes(dir_.file(name), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    arl::ScriptedPrompts prompts;
    const int code = files()->OpenFile(dir_.file(name));
    EXPECT_NE(code, 0);
    EXPECT_NE(code, 229);
    ASSERT_EQ(prompts.numbers().size(), 1u);
    EXPECT_NE(prompts.numbers()[0], 229);
    EXPECT_TRUE(prompts.urls().empty());
    EXPECT_EQ(files()->CurrentFile(), nullptr);
    EXPECT_FALSE(arl::AppBusy());
  }
}

TEST_F(EditorWindowTest, Mp3OpensDecodedAndSavesBackAsMp3) {
  const std::string mp3 = dir_.file("song.mp3");
  const std::string cmd = "ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=440:duration=2 -ac 2 -ar 44100 "
                          "-c:a libmp3lame -b:a 128k '" + mp3 + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  arl::SetLameEncFolder(ARL_BIN_DIR);
  arl::ScriptedPrompts prompts;
  ASSERT_EQ(files()->OpenFile(mp3), 0);
  TLoadedFilesInfoStruct* r = files()->CurrentFile();
  EXPECT_EQ(r->FileType, 2);
  EXPECT_EQ(r->WorkspaceState, 3);  // decoded: editable at once
  EXPECT_EQ(arl::editor::NearestMp3BitRate(r->Mp3BitRate), 128u);
  EXPECT_NEAR(static_cast<double>(display()->TotalSamples()), 2.0 * 44100, 2000);
  const uint32_t before = display()->TotalSamples();
  // Remove the first half second and save: the MP3 is encoded again in place.
  form_->Item("ViewPositionDisplaySamplesMenu")->trigger();
  Type("StartSelectionBox", "StartSelectionMaskEdit", QStringLiteral("00000000"));
  Type("EndSelectionBox", "EndSelectionMaskEdit", QStringLiteral("00022050"));
  Trigger("EditClearMenu");
  EXPECT_EQ(display()->TotalSamples(), before - 22050);
  // The encoding dialog closes by itself; should it wait for the user, the test fails instead of hanging.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  watchdog.start(60000);
  Trigger("FileSaveMenu");
  EXPECT_TRUE(watchdog.isActive());
  EXPECT_TRUE(prompts.numbers().empty());
  EXPECT_EQ(r->ModificationState, 2);
  EXPECT_EQ(r->Path, mp3);
  const uint32_t lengthMs = arl::mp3wav::GetLengthOfMp3File(mp3.c_str());
  EXPECT_NEAR(static_cast<double>(lengthMs), 1500.0, 60.0);
  // Nothing but the MP3 (and its settings) is left in the folder: no partial or moved-aside copy.
  for (const auto& e : fs::directory_iterator(dir_.path())) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "song.mp3" || name == "settings.ini" || name == "work") << name;
  }
  EXPECT_FALSE(arl::AppBusy());
}

// Save As with the MP3 filter adds ".mp3"; an encoding cancelled in its dialog leaves an
// existing file of that name exactly as it was and nothing else behind.
TEST_F(EditorWindowTest, SaveAsMp3AddsTheExtensionAndACancelledEncodingKeepsTheOldFile) {
  const std::string path = dir_.file("a.wav");
  WriteMonoWave(path, Samples(44100), 44100);
  const std::vector<uint8_t> old = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5};
  arltest::WriteBytes(dir_.file("a.mp3"), old);
  arl::ScriptedPrompts prompts;
  ASSERT_EQ(files()->OpenFile(path), 0);
  WaitForWorkspace();
  // Acts on the encoder's dialog once it is up: Cancel, or Start.
  auto onEncoderDialog = [](bool start) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, start] {
      auto* dialog = qobject_cast<TWaveToMP3ConversionForm*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      poll->stop();
      poll->deleteLater();
      (start ? dialog->StartButton : dialog->CancelButton)->click();
    });
    poll->start(20);
  };
  auto saveAs = [&](const std::string& name) {
    arl::FileDialogAnswer answer;
    answer.accepted = true;
    answer.paths = {dir_.file(name)};
    answer.filterIndex = 1;  // MP3 Files
    prompts.AnswerFiles(answer);
    prompts.AnswerBox(arl::PromptAnswer::No);  // no song information to enter
    Trigger("FileSaveAsMenu");
  };

  onEncoderDialog(false);
  saveAs("a");
  EXPECT_EQ(arltest::ReadBytes(dir_.file("a.mp3")), old);
  EXPECT_EQ(files()->CurrentFile()->Path, path);
  EXPECT_EQ(files()->CurrentFile()->FileType, 1);
  files()->WaitForPeakFiles();
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_.path())) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"a.wav", "a.mp3", "a.vtp", "settings.ini", "work"}));

  onEncoderDialog(true);
  saveAs("b");
  EXPECT_EQ(files()->CurrentFile()->Path, dir_.file("b.mp3"));
  EXPECT_EQ(files()->CurrentFile()->FileType, 2);
  EXPECT_EQ(files()->CurrentFile()->ModificationState, 2);
  EXPECT_NEAR(static_cast<double>(arl::mp3wav::GetLengthOfMp3File(dir_.file("b.mp3").c_str())), 1000.0, 60.0);
  EXPECT_EQ(arltest::ReadBytes(dir_.file("a.mp3")), old);
  EXPECT_FALSE(arl::AppBusy());
}

TEST_F(EditorWindowTest, ImportFromWmaOpensTheDecodedFileAsANewFile) {
  const std::string wma = dir_.file("tone.wma");
  const std::string cmd = "ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=1000:duration=2 -ac 2 "
                          "-c:a wmav2 -b:a 128k '" + wma + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  arl::SetWmaStreamFolder(ARL_BIN_DIR);
  arl::ScriptedPrompts prompts;
  prompts.AnswerFiles({true, {wma}, 0});
  Trigger("FileImportFromWMAMenu");
  arl::SetWmaStreamFolder("");
  ASSERT_EQ(files()->LoadedFiles().size(), 1u) << (prompts.numbers().empty() ? 0 : prompts.numbers()[0]);
  const TLoadedFilesInfoStruct* r = files()->CurrentFile();
  EXPECT_EQ(r->Path, "Untitled1.wav");
  EXPECT_EQ(r->ModificationState, 3);
  EXPECT_NEAR(static_cast<double>(display()->TotalSamples()), 2.0 * 44100, 4096);
  EXPECT_EQ(fs::path(r->WorkspaceFile).parent_path(), dir_.path() / "work");
  EXPECT_FALSE(form_->Control("WaveformBase")->isVisible());
  EXPECT_FALSE(arl::AppBusy());
  EXPECT_TRUE(prompts.numbers().empty());
}

TEST_F(EditorWindowTest, SongInformationTravelsWithTheSavedFile) {
  const std::string path = dir_.file("tagged.wav");
  WriteMonoWave(path, Samples(4000));
  {
    arl::SongTags tags;
    tags.id3v2 = std::make_unique<arl::TID3v2>();
    tags.id3v2->SetTitle("Morning Tone");
    ASSERT_EQ(arl::WriteWaveSongTags(path, tags), 0);
  }
  arl::ScriptedPrompts prompts;
  ASSERT_EQ(files()->OpenFile(path), 0);
  WaitForWorkspace();
  TLoadedFilesInfoStruct* r = files()->CurrentFile();
  ASSERT_TRUE(r->Tags.id3v2);
  EXPECT_EQ(r->Tags.id3v2->Title, "Morning Tone");
  r->Tags.id3v2->SetTitle("Evening Tone");
  arl::FileDialogAnswer answer;
  answer.accepted = true;
  answer.paths = {dir_.file("copy.wav")};
  prompts.AnswerFiles(answer);
  prompts.AnswerBox(arl::PromptAnswer::No);  // no song information to enter
  Trigger("FileSaveAsMenu");
  EXPECT_EQ(prompts.boxes().size(), 1u);  // the song-information question only
  const arl::SongTags saved = arl::ReadWaveSongTags(dir_.file("copy.wav"));
  ASSERT_TRUE(saved.id3v2);
  EXPECT_EQ(saved.id3v2->Title, "Evening Tone");
  EXPECT_EQ(ReadMonoWave(dir_.file("copy.wav")), Samples(4000));
  EXPECT_EQ(arl::ReadWaveSongTags(path).id3v2->Title, "Morning Tone");  // the opened file is untouched
}

}  // namespace
