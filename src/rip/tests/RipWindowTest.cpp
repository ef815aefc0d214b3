// The Rip window's panel on disc images and the tests' CD database server.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <deque>
#include <filesystem>

#include "CdImage.h"
#include "CdInfoDialogs.h"
#include "CdInfoServer.h"
#include "CddbAnswers.h"
#include "QtTestApp.h"
#include "CdDrives.h"
#include "CddbProvider.h"
#include "ID3v2.h"
#include "Prompt.h"
#include "QtMessagePoster.h"
#include "ResultCodes.h"
#include "RipPanel.h"
#include "RippingProgressFrm.h"
#include "SettingsStore.h"
#include "TestSupport.h"

namespace {

using namespace arl::rip;
using arltest::CddbEntry;

// Registers the Qt application environment with gtest, so every test below runs with a
// QApplication. The constant exists only to run the registration during static initialisation.
[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::QtAppEnvironment);

// Installs itself as the CD information seam for its lifetime and restores the previous seam when
// destroyed. As a fixture member, it covers exactly one test. The public fields script the answers
// and record the calls.
class ScriptedCdInfoUi : public CdInfoUi {
 public:
  ScriptedCdInfoUi() { previous_ = SetCdInfoUi(this); }
  ~ScriptedCdInfoUi() override { SetCdInfoUi(previous_); }
  // Records how many candidates were offered, then answers with `choose`. The value -1 plays a
  // user who picks nothing.
  int ChooseDisc(QWidget*, const std::vector<DiscInfo>& discs) override {
    shownChoices.push_back(discs.size());
    return choose;
  }
  // Every call is counted. Without `typed` it acts as a cancelled dialog. With `typed` it replaces
  // the whole disc and ignores the track count.
  bool EditDisc(QWidget*, DiscInfo& disc, int tracks) override {
    ++edits;
    if (!typed) return false;
    disc = *typed;
    (void)tracks;
    return true;
  }
  bool EditOptions(QWidget*, LookupOptions&) override { return false; }
  void About(QWidget*) override {}

  int choose = -1;
  std::optional<DiscInfo> typed;
  std::vector<std::size_t> shownChoices;
  int edits = 0;

 private:
  CdInfoUi* previous_ = nullptr;
};

// Pumps the event loop for `ms` milliseconds instead of sleeping, so timers, sockets and posted
// events keep being processed.
void Wait(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

template <typename F>
bool WaitUntil(F done, int ms = 8000) {
  return arltest::WaitUntil(done, ms);
}

// The mixed-mode disc: a data track, then three audio tracks with CD-Text only on request.
arltest::ImagePlan MixedDisc(bool cdText) {
  arltest::ImagePlan plan;
  // The bool marks an audio track (false for the data track), and the number is a length in
  // sectors. The TOC starts at 150 and adds each length: 150, 450, 530, 681, 756.
  plan.tracks = {{false, 300, "", ""}, {true, 80, "", ""}, {true, 151, "", ""}, {true, 75, "", ""}};
  if (cdText) {
    plan.title = "Text Album";
    plan.performer = "Text Band";
    plan.tracks[1].title = "Morning";
    plan.tracks[2].title = "Noon/Evening";
    plan.tracks[3].title = "Night";
  }
  return plan;
}

class RipWindowTest : public ::testing::Test {
 protected:
  // Every test gets fresh settings in its temporary folder. These settings point the image folder,
  // the CD information folder and the CDDB and MusicBrainz servers at the test's own folders and
  // local server, with CDDB as the only provider.
  void SetUp() override {
    arl::InstallQtMessagePoster();
    arl::SetSettingsFile(dir_.file("settings.ini"));
    std::filesystem::create_directories(images());
    std::filesystem::create_directories(work());
    arl::SettingsStore config(arl::kGroupConfiguration);
    config.WriteString(arl::cd::kImageFolderSetting, images());
    config.WriteString("CD Info Folder", dir_.file("cdinfo"));
    config.WriteString("CD Info Providers", "CDDB");
    config.WriteString("CDDB Server", server_.cddbUrl());
    config.WriteString("MusicBrainz Server", server_.base());
    // The short time limit lets the silent-server test see the lookup end within its 10-second
    // wait.
    config.WriteString("CD Info Timeout", "2");
  }
  // The panel is destroyed while the test's settings file is still in place. Clearing the settings
  // file afterwards means anything the panel does on destruction still uses the test's settings.
  void TearDown() override {
    panel_.reset();
    arl::SetSettingsFile("");
  }

  std::string images() const { return dir_.file("images"); }
  std::string work() const { return dir_.file("work"); }

  // Makes the panel, shows it and waits for the listing of the refresh timer.
  void Open() {
    panel_ = std::make_unique<TCDRipPanel>();
    // Rips go to the fixture's work folder. The hand-over callback stores the (file, caption)
    // pairs that the tests inspect.
    panel_->SetWorkFolderSource([this] { return work(); });
    panel_->SetHandOver([this](const auto& files) { handed_ = files; });
    panel_->resize(660, 440);
    panel_->WindowShown();
    // Rows appear only after the refresh timer has listed the image, so the tests wait for that
    // before touching the list.
    ASSERT_TRUE(WaitUntil([this] { return panel_->TrackListView->topLevelItemCount() > 0; }, 3000));
  }
  QStringList Captions() const {
    QStringList c;
    for (int i = 0; i < panel_->TrackListView->topLevelItemCount(); ++i) c << panel_->TrackListView->topLevelItem(i)->text(0);
    return c;
  }
  void CheckAll() {
    for (int i = 0; i < panel_->TrackListView->topLevelItemCount(); ++i)
      panel_->TrackListView->topLevelItem(i)->setCheckState(0, Qt::Checked);
  }
  void Lookup() {
    // Starts the lookup, then waits up to the default 8 s for it to finish. This includes any
    // scripted disc-choice or edit calls.
    panel_->LookupNow();
    ASSERT_TRUE(WaitUntil([this] { return !panel_->LookupRunning(); }));
  }
  // Derives the CDDB disc id from the panel's TOC with the lookup code itself. The server files
  // are therefore named with the same id the panel will query.
  std::string DiscId(const std::string& toc) { return CddbDiscId(QueryFromToc(toc)); }

  arltest::TempDir dir_;
  // `server_` needs `dir_`'s path, which works only because `dir_` is declared before it and so is
  // constructed first.
  CdInfoServer server_{dir_.path().string()};
  arl::ScriptedPrompts prompts_;
  ScriptedCdInfoUi ui_;
  // Tests reset and reopen this panel to simulate a new window.
  std::unique_ptr<TCDRipPanel> panel_;
  std::vector<std::pair<std::string, std::string>> handed_;
};

// The TOC is 150 plus the lengths 300, 80, 151 and 75. Only the three audio tracks get rows, with
// generic names numbered from 1. Track 2 is 151 sectors, which at 75 sectors per second shows as
// 00:00:02.
TEST_F(RipWindowTest, ImagesListWithTocStringGenericNamesAndTimes) {
  arltest::WriteCdImage(images(), "mixed", MixedDisc(false));
  Open();
  const QString item = panel_->DriveListComboBox->currentText();
  EXPECT_TRUE(item.endsWith(QStringLiteral(":  -  Disc image: mixed.cue"))) << item.toStdString();
  EXPECT_EQ(panel_->TocString(), "150 450 530 681 756");
  EXPECT_EQ(Captions(), (QStringList{"Disk0Track1.wav", "Disk0Track2.wav", "Disk0Track3.wav"}));
  EXPECT_EQ(panel_->TrackListView->topLevelItem(1)->text(1), QStringLiteral("  00:00:02"));
  ASSERT_EQ(panel_->Tracks().size(), 3u);
  // The first audio row still refers to engine position 1, behind the data track at position 0.
  EXPECT_EQ(panel_->Tracks()[0].EnginePosition, 1);  // the data track keeps its place
  EXPECT_EQ(panel_->Tracks()[2].TrackNumber, 3);
  EXPECT_EQ(panel_->TrackListView->headerItem()->text(0), QStringLiteral("Track File Name"));
  EXPECT_EQ(panel_->TrackListView->columnWidth(1), 110);
  EXPECT_TRUE(prompts_.numbers().empty());
}

// The CD-Text names the rows. The rip then hands every checked track to the editor as a wave file
// in the work folder, holding the track's exact samples and an ID3 chunk.
TEST_F(RipWindowTest, CdTextNamesTheRowsAndRipToEditorHandsOverExactAudioWithTags) {
  const auto image = arltest::WriteCdImage(images(), "text", MixedDisc(true));
  Open();
  Lookup();
  EXPECT_EQ(panel_->ArtistNameEditBox->text(), QStringLiteral("Text Band"));
  EXPECT_EQ(panel_->AlbumNameEditBox->text(), QStringLiteral("Text Album"));
  // The slash in "Noon/Evening" is removed from the caption.
  EXPECT_EQ(Captions(), (QStringList{"Morning", "NoonEvening", "Night"}));  // no separator survives
  EXPECT_TRUE(panel_->ExtendedInfoAction->isEnabled());
  CheckAll();
  panel_->RipToEditButtonClick();
  EXPECT_TRUE(prompts_.numbers().empty());
  ASSERT_EQ(handed_.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(handed_[i].second, Captions()[static_cast<int>(i)].toStdString());
    EXPECT_EQ(std::filesystem::path(handed_[i].first).parent_path(), std::filesystem::path(work()));
    // `pcm` counts the data track as entry 0, so row i matches entry i + 1.
    EXPECT_TRUE(arltest::WaveData(handed_[i].first) == image.pcm[i + 1]) << i;
    arl::TID3v2 tag;
    ASSERT_EQ(arl::ReadId3Chunk(handed_[i].first, tag), 0);
    // The tag keeps the original title with its slash. Only the caption was changed.
    EXPECT_EQ(tag.Title, i == 1 ? "Noon/Evening" : Captions()[static_cast<int>(i)].toStdString());
    EXPECT_EQ(tag.Artist, "Text Band");
    EXPECT_EQ(tag.Album, "Text Album");
    EXPECT_EQ(tag.Track, i + 1);
  }
}

// The query answer lists two inexact matches, and each has its own read answer.
TEST_F(RipWindowTest, CddbCandidatesAreChosenAndUnsafeTitlesBecomeSafeNames) {
  arltest::WriteCdImage(images(), "mixed", MixedDisc(false));
  Open();
  const std::string id = DiscId(panel_->TocString());
  server_.Answer("cddb-query-" + id, "211 Found inexact matches, list follows (until terminating `.')\r\nrock " + id +
                                         " A / First\r\njazz " + id + " B / Second\r\n.\r\n");
  const std::vector<int> offsets{150, 450, 530, 681};
  // Each entry lists a title for the data track too, so the second title belongs to the first
  // audio row.
  server_.Answer("cddb-read-rock-" + id, CddbEntry("rock", id, "A / First", {"data", "a", "b", "c"}, offsets, 10));
  server_.Answer("cddb-read-jazz-" + id,
                 CddbEntry("jazz", id, "B / Second", {"data", "../../up", "..", std::string(300, 'z')}, offsets, 10));
  // Choosing nothing leaves the generic names and shows prompt 218.
  ui_.choose = -1;
  Lookup();
  EXPECT_EQ(prompts_.numbers(), (std::vector<int>{218}));
  EXPECT_EQ(Captions()[0], QStringLiteral("Disk0Track1.wav"));

  // Removes the CD information folder, so the second lookup starts with nothing stored there.
  std::filesystem::remove_all(dir_.file("cdinfo"));
  prompts_.Clear();
  // Index 1 picks the second candidate, the jazz entry with artist "B".
  ui_.choose = 1;
  Lookup();
  EXPECT_TRUE(prompts_.numbers().empty());
  ASSERT_EQ(ui_.shownChoices.back(), 2u);
  EXPECT_EQ(panel_->ArtistNameEditBox->text(), QStringLiteral("B"));
  const QStringList c = Captions();
  // "../../up" keeps only "up". ".." leaves nothing usable, so the row falls back to its generic
  // name without ".wav". The 300 'z' title is cut to 251 characters.
  EXPECT_EQ(c[0], QStringLiteral("up"));
  EXPECT_EQ(c[1], QStringLiteral("Disk0Track2"));
  EXPECT_EQ(c[2], QString(251, QLatin1Char('z')));
}

TEST_F(RipWindowTest, UnknownDiscIsTypedInAndFoundAgain) {
  arltest::WriteCdImage(images(), "mixed", MixedDisc(false));
  Open();
  // The first title belongs to the data track, which has no row. That is why the rows read t1 to
  // t3.
  ui_.typed = DiscInfo{"Me", "Typed", "2020", "", {"", "t1", "t2", "t3"}, ""};
  Lookup();
  EXPECT_EQ(ui_.edits, 1);
  EXPECT_EQ(Captions(), (QStringList{"t1", "t2", "t3"}));
  EXPECT_EQ(panel_->AlbumNameEditBox->text(), QStringLiteral("Typed"));
  // A new window finds the typed disc without asking.
  panel_.reset();
  Open();
  Lookup();
  // The edit count is still 1, so the new window found the typed disc without opening the editor
  // again.
  EXPECT_EQ(ui_.edits, 1);
  EXPECT_EQ(Captions(), (QStringList{"t1", "t2", "t3"}));
}

TEST_F(RipWindowTest, SilentServerKeepsTheWindowResponsiveAndCancelEndsTheWait) {
  arltest::WriteCdImage(images(), "mixed", MixedDisc(false));
  Open();
  // With the "silent" file present, the server accepts requests and never answers them.
  server_.Answer("silent", "");
  panel_->LookupNow();
  ASSERT_TRUE(panel_->LookupRunning());
  EXPECT_FALSE(panel_->LookupBusyLabel->isHidden());
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(20);
  Wait(300);
  // A 20 ms timer ticking at least 5 times in 300 ms shows the lookup does not block the event
  // loop.
  EXPECT_GE(ticks, 5);  // the window's loop keeps running while the server says nothing
  QTest::mouseClick(panel_->LookupCancelButton, Qt::LeftButton);
  // Cancelling ends the lookup at once, hides the busy label and shows no prompt.
  EXPECT_FALSE(panel_->LookupRunning());
  EXPECT_TRUE(panel_->LookupBusyLabel->isHidden());
  EXPECT_TRUE(prompts_.numbers().empty());

  // Left alone, the lookup ends at the time limit with message 217.
  panel_->LookupNow();
  ASSERT_TRUE(WaitUntil([this] { return !panel_->LookupRunning(); }, 10000));
  EXPECT_EQ(prompts_.numbers(), (std::vector<int>{217}));
}

TEST_F(RipWindowTest, CancelInTheProgressDialogLeavesNoFile) {
  arltest::ImagePlan plan;
  // The first track is 75 * 90 sectors, 90 seconds of audio, so the rip is still running when the
  // timer finds the progress dialog.
  plan.tracks = {{true, 75 * 90, "", ""}, {true, 75, "", ""}};
  arltest::WriteCdImage(images(), "long", plan);
  Open();
  CheckAll();
  QTimer cancel;
  // The rip runs a modal progress dialog, and this 5 ms timer fires inside its loop. The timer
  // stops before clicking, so Cancel is pressed only once.
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<TRippingProgressFrm*>(QApplication::activeModalWidget())) {
      cancel.stop();
      d->CancelButton->click();
    }
  });
  cancel.start(5);
  panel_->RipToEditButtonClick();
  EXPECT_TRUE(handed_.empty());
  EXPECT_TRUE(prompts_.numbers().empty());
  // Cancelling removes the partial file: nothing is handed over and the work folder stays empty.
  EXPECT_TRUE(std::filesystem::is_empty(work()));
}

TEST_F(RipWindowTest, UnreadableTrackShows195AndTheRunGoesOn) {
  arltest::ImagePlan plan;
  plan.tracks = {{true, 75, "", ""}, {true, 150, "", ""}, {true, 75, "", ""}};
  const auto image = arltest::WriteCdImage(images(), "cut", plan);
  // With 2352 bytes per raw audio sector, the file keeps all 75 sectors of track 1 and only 100 of
  // track 2's 150. Track 3 is lost entirely.
  std::filesystem::resize_file(image.bin, static_cast<uintmax_t>(75 + 100) * 2352);
  Open();
  const int rows = panel_->TrackListView->topLevelItemCount();
  ASSERT_GE(rows, 2);
  CheckAll();
  panel_->RipToEditButtonClick();
  // Track 2 is cut: 195, then the next rows are ripped or reported in turn.
  const std::vector<int> shown = prompts_.numbers();
  ASSERT_FALSE(shown.empty());
  for (int n : shown) EXPECT_EQ(n, 195);
  // Every row after the first shows 195, and only track 1 is handed over, with exact samples.
  EXPECT_EQ(shown.size(), static_cast<std::size_t>(rows - 1));
  ASSERT_EQ(handed_.size(), 1u);
  EXPECT_TRUE(arltest::WaveData(handed_[0].first) == image.pcm[0]);
}

TEST_F(RipWindowTest, ExistingOutputIsQuestionedAndNoKeepsEverything) {
  arltest::WriteCdImage(images(), "mixed", MixedDisc(false));
  Open();
  // A file with the name track 2 would be ripped to already exists in the work folder.
  arltest::WriteBytes(work() + "/Disk0Track2.wav", {1, 2, 3});
  panel_->TrackListView->topLevelItem(1)->setCheckState(0, Qt::Checked);
  prompts_.AnswerBox(arl::PromptAnswer::No);
  panel_->RipToEditButtonClick();
  // Answering No to prompt 199 keeps the old bytes and hands nothing over. The questioned row
  // becomes the current item.
  ASSERT_EQ(prompts_.numbers(), (std::vector<int>{199}));
  EXPECT_NE(prompts_.boxes()[0].text.find("Track 2 already"), std::string::npos);
  EXPECT_TRUE(handed_.empty());
  EXPECT_EQ(arltest::ReadBytes(work() + "/Disk0Track2.wav"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(panel_->TrackListView->currentItem(), panel_->TrackListView->topLevelItem(1));
}

// Not enough room in the work folder stops either rip before anything is written: the editor's
// rip shows 201 as an error, the burn list's rip in a plain box.
TEST_F(RipWindowTest, TooLittleFreeSpaceStopsTheRipWith201) {
  struct Case {
    bool toBurn;
    arl::PromptIcon icon;
  };
  arltest::WriteCdImage(images(), "mixed", MixedDisc(false));
  // Both rip buttons are checked against the same shortage. Only the icon of the 201 box differs.
  for (const Case c : {Case{false, arl::PromptIcon::Error}, Case{true, arl::PromptIcon::None}}) {
    SCOPED_TRACE(c.toBurn ? "to the burn list" : "to the editor");
    prompts_.Clear();
    handed_.clear();
    // Each case opens a new panel on the same image and settings.
    Open();
    std::vector<std::string> added;
    bool burnShown = false;
    // The burn hand-over records what would be added and whether the burn list was shown. Both
    // must stay untouched when space runs out.
    panel_->SetBurnHandOver([] { return true; },
                            [&added](const std::string& path, bool) {
                              added.push_back(path);
                              return true;
                            },
                            [&burnShown] { burnShown = true; });
    std::vector<std::string> asked;
    // Two seconds of track 2 need 344 KB; the volume has 343.
    panel_->SetFreeSpaceSource([&asked](const std::string& folder) {
      asked.push_back(folder);
      // This is 1 byte short of 344 * 1024.
      return std::optional<uint64_t>(343 * 1024 + 1023);
    });
    panel_->TrackListView->topLevelItem(1)->setCheckState(0, Qt::Checked);
    ASSERT_EQ(panel_->Tracks()[1].Seconds, 2);
    if (c.toBurn)
      panel_->RipToBurnButtonClick();
    else
      panel_->RipToEditButtonClick();
    ASSERT_EQ(prompts_.numbers(), std::vector<int>{201});
    const arl::MessageBoxRequest& box = prompts_.boxes()[0];
    EXPECT_EQ(box.icon, c.icon);
    EXPECT_EQ(box.buttons, arl::PromptButtons::Ok);
    EXPECT_EQ(box.title, arl::kAppTitle);
    EXPECT_EQ(box.text.rfind("Error: There is not enough free space on your temporary work drive.", 0), 0u);
    // Free space is asked for exactly once, and only for the work folder.
    EXPECT_EQ(asked, std::vector<std::string>{panel_->WorkFolder()});
    EXPECT_TRUE(added.empty());
    EXPECT_FALSE(burnShown);
    EXPECT_TRUE(handed_.empty());
    EXPECT_TRUE(std::filesystem::is_empty(work()));
    EXPECT_FALSE(panel_->RipRunning());
  }
  // One kilobyte more is enough.
  prompts_.Clear();
  // Exactly 344 * 1024 bytes is enough for the same track.
  panel_->SetFreeSpaceSource([](const std::string&) { return std::optional<uint64_t>(344 * 1024); });
  panel_->RipToEditButtonClick();
  EXPECT_TRUE(prompts_.numbers().empty());
  EXPECT_EQ(handed_.size(), 1u);
}

TEST_F(RipWindowTest, KeysPostClicksAndImageFolderChangesRelist) {
  arltest::WriteCdImage(images(), "a", MixedDisc(false));
  Open();
  QSignalSpy refresh(panel_->RefreshButton, &QPushButton::clicked);
  QSignalSpy stop(panel_->StopBitBtn, &QPushButton::clicked);
  // Plain R clicks Refresh and plain S clicks Stop. Ctrl+S clicks nothing. The clicks are posted,
  // so the short wait lets them arrive before counting.
  QTest::keyClick(panel_->TrackListView, Qt::Key_R);
  QTest::keyClick(panel_->TrackListView, Qt::Key_S, Qt::ControlModifier);  // not without modifiers
  QTest::keyClick(panel_->TrackListView, Qt::Key_S);
  Wait(50);
  EXPECT_EQ(refresh.count(), 1);
  EXPECT_EQ(stop.count(), 1);

  const int before = panel_->DriveListComboBox->count();
  arltest::ImagePlan two;
  two.tracks = {{true, 75, "", ""}, {true, 75, "", ""}};
  // Writing a second image into the watched folder adds one entry to the drive list. The selection
  // stays on "a.cue".
  arltest::WriteCdImage(images(), "b", two);
  ASSERT_TRUE(WaitUntil([&] { return panel_->DriveListComboBox->count() == before + 1; }, 5000));
  EXPECT_EQ(panel_->DriveListComboBox->currentText().endsWith(QStringLiteral("a.cue")), true);
}

}  // namespace

namespace {

TEST_F(RipWindowTest, ChoosingAnotherImageFolderListsItsSheets) {
  arltest::WriteCdImage(images(), "a", MixedDisc(false));
  Open();
  const std::string other = dir_.file("other");
  std::filesystem::create_directories(other);
  arltest::ImagePlan one;
  one.tracks = {{true, 75, "", ""}};
  arltest::WriteCdImage(other, "solo", one);
  arl::FileDialogAnswer answer;
  answer.accepted = true;
  answer.paths = {other};
  // The scripted file dialog answers with the other folder. Triggering the action stores it as the
  // image folder and lists its one-track image.
  prompts_.AnswerFiles(answer);
  panel_->ImageFolderAction->trigger();
  ASSERT_EQ(prompts_.fileDialogs().size(), 1u);
  EXPECT_EQ(prompts_.fileDialogs()[0].kind, arl::FileDialogKind::ChooseFolder);
  EXPECT_EQ(arl::cd::ImageFolder(), other);
  EXPECT_TRUE(panel_->DriveListComboBox->currentText().endsWith(QStringLiteral("solo.cue")));
  EXPECT_EQ(panel_->TrackListView->topLevelItemCount(), 1);
}

}  // namespace
