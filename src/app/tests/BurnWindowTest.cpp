// The Burn window under the offscreen platform: adding through the real file dialog, keys, moves,
// the burn list file, the truncation guard setting, the missing WMA library, layout, the empty
// burn, and the editor offering its current file on the way to the window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

#include "BurnListPanel.h"
#include "EditorRecord.h"
#include "EditorWindows.h"
#include "Prompt.h"
#include "QtPromptHost.h"
#include "QtTestApp.h"
#include "ShellTestApp.h"
#include "TOKBottomDlg.h"
#include "TestSupport.h"
#include "WmaStreamBinding.h"
#include "widgets/ARL32RectBtnEx.h"

namespace {

// Registered while the program starts, so gtest sets this environment up before the first test and
// tears it down after the last.
[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::ShellTestApp);

// 8000 Hz 8-bit mono WAV of `seconds`.
std::string Wav(const arltest::TempDir& dir, const std::string& name, uint32_t seconds) {
  // One byte per frame at 8000 frames a second: 3 seconds give 24000 data bytes.
  const uint32_t bytes = seconds * 8000;
  std::vector<uint8_t> b = arltest::PcmWaveHeader(8000, 1, 8, bytes);
  // 128 is the midpoint of unsigned 8-bit PCM, so the file is silence of exactly the given length.
  b.resize(b.size() + bytes, 128);
  arltest::WriteBytes(dir.file(name), b);
  return dir.file(name);
}

// Each test gets its own settings file and work folder. The windows are built after the settings
// are in place, so they start from this test's settings.
class BurnWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arltest::PrepareSettings(dir_.file("settings.ini"), false);
    // Points the WMA stream library at the build's binaries, so tests that need WMA find it loaded
    // when the window is shown.
    arl::SetWmaStreamFolder(ARL_BIN_DIR);
    windows_ = std::make_unique<arltest::EditorWindows>(work_.path().string());
    burn_ = &windows_->Burn();
    panel_ = burn_->panel();
  }
  void TearDown() override {
    // The windows go before the settings file is cleared, so they never run against another test's
    // settings.
    windows_.reset();
    arl::SetSettingsFile("");
  }
  void ShowBurn() {
    windows_->Form().hide();
    burn_->show();
    QApplication::processEvents();
  }
  // Rows the grid has not filled have no item; they read as an empty string.
  QString Cell(int row, int column) const {
    const QTableWidgetItem* item = panel_->FileListBox->item(row, column);
    return item != nullptr ? item->text() : QString();
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(burn_, &press);
    QApplication::processEvents();  // the posted press and release reach the button
    QApplication::processEvents();
  }

  // dir_ holds the fixtures and the settings file; work_ is the editor's work folder, which some
  // tests check stays empty.
  arltest::TempDir dir_, work_;
  std::unique_ptr<arltest::EditorWindows> windows_;
  TCDBurnForm* burn_ = nullptr;
  TBurnListPanel* panel_ = nullptr;
};

TEST_F(BurnWindowTest, AddsFilesChosenInTheFileDialog) {
  const std::string a = Wav(dir_, "a.wav", 3), b = Wav(dir_, "b.wav", 60);
  ShowBurn();
  ASSERT_TRUE(panel_->WmaAvailable());
  // The Qt prompt host makes the add command open a real QFileDialog; the previous host is put
  // back once the list is filled.
  arl::QtPromptHost host;
  arl::PromptHost* previous = arl::SetPromptHost(&host);
  QStringList filters;
  QTimer poll;
  // Polls for the modal file dialog, stops itself on the first hit, records its filters, and types
  // both names into its file name field.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    poll.stop();
    filters = dialog->nameFilters();
    dialog->setDirectory(QString::fromStdString(dir_.path().string()));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Without a file name field the dialog is rejected, and the wait for two entries then times
    // out.
    if (name == nullptr) {
      dialog->reject();
      return;
    }
    name->setText(QStringLiteral("\"a.wav\" \"b.wav\""));
    // Posted so Return reaches the field from inside the dialog's own event loop, after this timer
    // slot has returned.
    QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
  });
  poll.start(20);
  Key(Qt::Key_Insert);
  ASSERT_TRUE(arltest::Pump([&] { return panel_->List().Count() == 2; }, 5000));
  arl::SetPromptHost(previous);
  ASSERT_FALSE(filters.isEmpty());
  EXPECT_TRUE(filters.front().contains(QStringLiteral("*.wma")));
  EXPECT_EQ(panel_->FileListBox->rowCount(), 2);
  EXPECT_EQ(Cell(0, 0), QStringLiteral("1"));
  EXPECT_EQ(Cell(0, 1).toStdString(), a);
  EXPECT_EQ(Cell(0, 2), QStringLiteral("00:00:03"));
  EXPECT_EQ(Cell(1, 1).toStdString(), b);
  EXPECT_EQ(Cell(1, 2), QStringLiteral("00:01:00"));
  // The total runs two seconds past the sum of the entries: 3 + 60 + 2 = 65 seconds.
  EXPECT_EQ(panel_->TotalTimeLable->text(), QStringLiteral("00:01:05"));
}

TEST_F(BurnWindowTest, FilesThatCannotBeAddedAreReportedAfterAllWereTried) {
  ShowBurn();
  arltest::WriteBytes(dir_.file("broken.wma"), {'n', 'o'});
  arltest::WriteBytes(dir_.file("broken.wav"), {'n', 'o'});
  const std::string good = Wav(dir_, "good.wav", 1);
  arl::ScriptedPrompts prompts;
  // The scripted dialog returns three files, with the good one between the two broken ones.
  prompts.AnswerFiles({true, {dir_.file("broken.wma"), good, dir_.file("broken.wav")}, 0});
  panel_->AddSongsClick();
  // Both reports come after the whole selection was tried: the copy protection message for the WMA
  // file first, then Invalid File for the broken WAV. Only the good file is added.
  ASSERT_EQ(prompts.boxes().size(), 2u);
  EXPECT_NE(prompts.boxes()[0].text.find("One or more WMA files has copy protection"), std::string::npos);
  EXPECT_EQ(prompts.boxes()[1].text, "Invalid File");
  EXPECT_EQ(burn_->BurnListFiles(), QStringList{QString::fromStdString(good)});
  EXPECT_FALSE(arl::AppBusy());
}

TEST_F(BurnWindowTest, KeysMovesAndRemoval) {
  ShowBurn();
  for (const char* n : {"a.wav", "b.wav", "c.wav"}) ASSERT_TRUE(burn_->AddFile(QString::fromStdString(Wav(dir_, n, 1)), false));
  panel_->SelectEntry(0);
  panel_->MoveUpSpeedButton->click();  // the first entry stays
  EXPECT_TRUE(Cell(0, 1).endsWith(QStringLiteral("a.wav")));
  // Moving the first entry down puts it in row 1, the selection follows it, and the number column
  // is renumbered.
  panel_->MoveDownSpeedButton->click();
  EXPECT_TRUE(Cell(1, 1).endsWith(QStringLiteral("a.wav")));
  EXPECT_EQ(panel_->SelectedEntry(), 1);
  EXPECT_EQ(Cell(1, 0), QStringLiteral("2"));
  panel_->SelectEntry(2);
  panel_->MoveDownSpeedButton->click();  // the last entry stays
  EXPECT_TRUE(Cell(2, 1).endsWith(QStringLiteral("c.wav")));
  // Delete removes the selected last entry, leaving two one-second entries: 1 + 1 + 2 = 4 seconds.
  Key(Qt::Key_Delete);
  EXPECT_EQ(panel_->List().Count(), 2u);
  EXPECT_EQ(panel_->TotalTimeLable->text(), QStringLiteral("00:00:04"));
  Key(Qt::Key_C, Qt::ShiftModifier);  // keys act without Shift only
  EXPECT_EQ(panel_->List().Count(), 2u);
  // With the grid focused too.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
  // The grid gets its own press carrying the text "c", which clears the whole list.
  QApplication::sendEvent(panel_->FileListBox, &press);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(panel_->List().Count(), 0u);
  EXPECT_EQ(panel_->FileListBox->rowCount(), 1);  // one blank row stays
  EXPECT_EQ(panel_->TotalTimeLable->text(), QStringLiteral("00:00:00"));
}

TEST_F(BurnWindowTest, SavesAndOpensBurnListFiles) {
  ShowBurn();
  const std::string a = Wav(dir_, "a.wav", 2), b = Wav(dir_, "b.wav", 2);
  ASSERT_TRUE(burn_->AddFile(QString::fromStdString(a), true));
  ASSERT_TRUE(burn_->AddFile(QString::fromStdString(b), false));
  const std::string list = dir_.file("my.blist");
  // The file already has a foreign section; saving keeps it and appends a List section keyed
  // 0..n-1.
  arltest::WriteBytes(list, {'[', 'K', 'e', 'e', 'p', ']', '\n', 'x', '=', '1', '\n'});
  arl::ScriptedPrompts prompts;
  prompts.AnswerFiles({true, {list}, 0});
  panel_->SaveListClick();
  ASSERT_EQ(prompts.fileDialogs().size(), 1u);
  EXPECT_EQ(prompts.fileDialogs()[0].defaultExtension, "blist");
  const auto saved = arltest::ReadBytes(list);
  EXPECT_EQ(std::string(saved.begin(), saved.end()), "[Keep]\nx=1\n[List]\n0=" + a + "\n1=" + b + "\n");

  // A hand-made list: a missing file, a key outside 0..n-1, a foreign section.
  const std::string text = "[List]\n0=" + b + "\n1=" + dir_.file("gone.wav") + "\n7=" + a + "\n[Other]\n2=" + a + "\n";
  // Opening drops the missing file with one Invalid File box and ignores key 7 and the Other
  // section, leaving only b.
  arltest::WriteBytes(list, std::vector<uint8_t>(text.begin(), text.end()));
  prompts.AnswerFiles({true, {list}, 0});
  panel_->OpenListClick();
  ASSERT_EQ(prompts.boxes().size(), 1u);
  EXPECT_EQ(prompts.boxes()[0].text, "Invalid File");
  ASSERT_EQ(panel_->List().Count(), 1u);
  EXPECT_EQ(panel_->List().Entries()[0].FilePath, b);
  EXPECT_FALSE(panel_->List().Entries()[0].Ripped);
}

TEST_F(BurnWindowTest, PreventClippingSettingAddsFiveSecondsPerEntry) {
  // Written before the file is added, so the entry's length already counts the guard: 3 + 5 = 8
  // seconds, total 8 + 2 = 10.
  arl::SettingsStore(arl::kGroupConfiguration).WriteString("Prevent Clipping", "1");
  ASSERT_TRUE(burn_->AddFile(QString::fromStdString(Wav(dir_, "a.wav", 3)), false));
  ShowBurn();
  EXPECT_EQ(Cell(0, 2), QStringLiteral("00:00:08"));
  EXPECT_EQ(panel_->TotalTimeLable->text(), QStringLiteral("00:00:10"));
}

TEST_F(BurnWindowTest, MissingWmaLibraryOffersTheCodecAndNarrowsTheFilter) {
  arl::SetWmaStreamFolder(work_.path().string());  // nothing to load there
  arl::ScriptedPrompts prompts;
  // Yes to the Codec Not Found question opens one link; without the library the add dialog leaves
  // WMA out of its filter and defaults to MP3.
  prompts.AnswerBox(arl::PromptAnswer::Yes);
  ShowBurn();
  QApplication::processEvents();
  ASSERT_EQ(prompts.boxes().size(), 1u);
  EXPECT_EQ(prompts.boxes()[0].title, "Codec Not Found");
  EXPECT_EQ(prompts.urls().size(), 1u);
  EXPECT_FALSE(panel_->WmaAvailable());
  prompts.AnswerFiles({false, {}, 0});
  panel_->AddSongsClick();
  ASSERT_EQ(prompts.fileDialogs().size(), 1u);
  EXPECT_EQ(prompts.fileDialogs()[0].filter.find("wma"), std::string::npos);
  EXPECT_EQ(prompts.fileDialogs()[0].defaultExtension, "MP3");
}

// Over 74 minutes the burn asks first, and Enter on that question is No: nothing is prepared.
TEST_F(BurnWindowTest, EnterOnTheCapacityQuestionStopsTheBurn) {
  // Four 19-minute entries make 76 minutes; with the two extra seconds the question reads
  // 01:16:02.
  const std::string part = Wav(dir_, "part.wav", 19 * 60);
  ShowBurn();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(burn_->AddFile(QString::fromStdString(part), false));
  arl::QtPromptHost host;
  arl::PromptHost* previous = arl::SetPromptHost(&host);
  QStringList texts;
  QString defaultButton, noButton;
  bool speedShown = false;
  {
    // Every 10 ms each modal widget is handled: a message box has its text, its No button and its
    // default button recorded before Return is pressed in it; any other dialog is rejected, noting
    // whether it was the speed dialog.
    const arltest::ModalAnswerer answerer(
        [&](QWidget* modal) {
          if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            texts << box->text();
            noButton = box->button(QMessageBox::No) != nullptr ? box->button(QMessageBox::No)->text() : QString();
            defaultButton = arltest::DefaultButtonText(*box);
            QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Return); });
          } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            speedShown = qobject_cast<TOKBottomDlg*>(modal) != nullptr;
            dialog->reject();
          }
        },
        10);
    panel_->BurnCDBitBtn->click();
  }
  // The answerer went out of scope at the end of the block, before the previous prompt host is put
  // back.
  arl::SetPromptHost(previous);
  ASSERT_EQ(texts.size(), 1);
  EXPECT_TRUE(texts[0].contains(QStringLiteral("exceeds 74 minutes"))) << texts[0].toStdString();
  EXPECT_TRUE(texts[0].contains(QStringLiteral("01:16:02 minutes"))) << texts[0].toStdString();
  EXPECT_FALSE(noButton.isEmpty());
  // Return pressed the default button, which is No, so neither the speed dialog nor any
  // preparation followed.
  EXPECT_EQ(defaultButton.toStdString(), noButton.toStdString());
  EXPECT_FALSE(speedShown);
  EXPECT_TRUE(std::filesystem::is_empty(work_.path()));
  EXPECT_FALSE(arl::AppBusy());
}

TEST_F(BurnWindowTest, LayoutEmptyBurnAndBusyFlag) {
  ShowBurn();
  EXPECT_EQ(burn_->minimumSize(), QSize(620, 462));
  burn_->resize(620, 462);
  QApplication::processEvents();
  const QRect grid = panel_->FileListBox->geometry();
  EXPECT_EQ(grid.left(), 10);
  // The grid keeps a 10-pixel margin on both sides of the panel.
  EXPECT_EQ(grid.width(), panel_->width() - 20);
  EXPECT_EQ(panel_->FileListBox->columnWidth(0), 20);
  EXPECT_EQ(panel_->FileListBox->columnWidth(2), 90);
  EXPECT_EQ(panel_->AuditionBitBtn->x(), 10);
  EXPECT_EQ(panel_->BurnCDBitBtn->geometry().right(), grid.right());
  EXPECT_GT(panel_->TotalTimeLable->y(), grid.bottom());
  arl::ScriptedPrompts prompts;
  // Ctrl+B on an empty list only shows message 225 and leaves the busy flag clear.
  Key(Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(prompts.numbers(), std::vector<int>{225});
  EXPECT_FALSE(arl::AppBusy());
}

TEST_F(BurnWindowTest, EditorOffersItsCurrentFile) {
  const std::string a = Wav(dir_, "song.wav", 2);
  ASSERT_EQ(windows_->Files()->OpenFile(a), 0);
  // The file opens asynchronously; the switch below needs it as the current file.
  ASSERT_TRUE(arltest::Pump([&] { return windows_->Files()->CurrentFile() != nullptr; }, 5000));
  arl::ScriptedPrompts prompts;
  prompts.AnswerBox(arl::PromptAnswer::Yes);
  // Switching asks question 426, which names the file; Yes adds it and shows the Burn window.
  windows_->Form().SwitchToBurn(true);
  EXPECT_EQ(prompts.numbers(), std::vector<int>{426});
  EXPECT_NE(prompts.boxes()[0].text.find(a), std::string::npos);
  EXPECT_TRUE(burn_->isVisible());
  EXPECT_EQ(burn_->BurnListFiles(), QStringList{QString::fromStdString(a)});

  // A changed file: 427 with Cancel keeps the editor; No goes on without adding it.
  burn_->hide();
  windows_->Form().show();
  // Marked as changed, the switch also asks 427. The queued answers give Yes then Cancel, which
  // keeps the editor, then Yes then No, which shows the window without adding the file again.
  windows_->Files()->CurrentFile()->ModificationState = 1;
  prompts.Clear();
  for (auto answer : {arl::PromptAnswer::Yes, arl::PromptAnswer::Cancel, arl::PromptAnswer::Yes, arl::PromptAnswer::No})
    prompts.AnswerBox(answer);
  windows_->Form().SwitchToBurn(true);
  EXPECT_FALSE(burn_->isVisible());
  windows_->Form().SwitchToBurn(true);
  EXPECT_EQ(prompts.numbers(), (std::vector<int>{426, 427, 426, 427}));
  EXPECT_TRUE(burn_->isVisible());
  EXPECT_EQ(burn_->BurnListFiles().size(), 1);
  windows_->Files()->CurrentFile()->ModificationState = 2;
}

}  // namespace
