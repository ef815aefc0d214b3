// The song-information dialog, offscreen: what it shows, its limits and messages, what OK and
// Cancel do to the file's tag objects, and whole edit-and-save rounds on real WAV and MP3 files.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

#include "Prompt.h"
#include "QtTestApp.h"
#include "SongInfoForm.h"
#include "SongTestFiles.h"
#include "TestSupport.h"

using namespace arl;

namespace {

// The application exists before the fixture's dialog is made.
struct WithApp {
  // WithApp is a base class, and bases are built before members, so the application exists before
  // prompts_ and form_ are constructed.
  WithApp() { arltest::QtApp(); }
};

// Each test gets a fresh dialog and prompt recorder. The helpers drive the widgets through their
// own editing and event paths, so the dialog reacts as it would to a user.
class SongInfoFormTest : public ::testing::Test, private WithApp {
 protected:

  // Replaces a field's text as typing would.
  static void Type(QLineEdit* edit, const QString& text) {
    // Selecting all first makes insert replace the whole text instead of adding to it.
    edit->selectAll();
    edit->insert(text);
  }
  // The genre box has a line edit, so a name that is not in the list can be typed into it.
  static void TypeGenre(QComboBox* box, const QString& text) { Type(box->lineEdit(), text); }
  // Key presses as the keyboard delivers them (each character, or one special key).
  static void Press(QWidget* w, int key, const QString& text = {}) {
    // Key 0 with text, as KeyClicks sends it, stands for a printable character; a special key such
    // as Key_Escape needs no text. sendEvent delivers at once, so the widget has handled both
    // events when Press returns.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
  }
  static void KeyClicks(QWidget* w, const QString& text) {
    // One press per character, so the field's length limit applies keystroke by keystroke: 40
    // presses into a 30-long field stop at 30.
    for (const QChar c : text) Press(w, 0, QString(c));
  }

  // Declared before form_, so it is built before the dialog and destroyed after it.
  ScriptedPrompts prompts_;
  TSongInfoForm form_;
};

// With empty SongTags the fields start from their defaults, and OK creates only an ID3v2 object
// without setting the modified flag.
TEST_F(SongInfoFormTest, AFileWithoutTagsShowsTheDefaultsAndOkCreatesId3v2) {
  SongTags tags;
  // No text field is edited here, so the state is expected back unchanged.
  int state = 3;
  form_.Prepare("/music/folder/Untitled1.wav", tags, state);
  form_.show();
  EXPECT_EQ(form_.windowTitle(), "Enter Song Information : Untitled1.wav");
  // Only lower bounds are checked, so a larger layout still passes.
  EXPECT_GE(form_.width(), 584);
  EXPECT_GE(form_.height(), 257);
  EXPECT_EQ(form_.editedKind(), SongTagKind::None);
  EXPECT_EQ(form_.titleEdit->text(), "");
  EXPECT_EQ(form_.genreComboBox->currentText(), "Blues");
  // The default year follows the clock, so it is computed here rather than written as a fixed
  // string.
  EXPECT_EQ(form_.yearEdit->text(), QString::number(QDate::currentDate().year()));
  EXPECT_EQ(form_.trackNoEdit->text(), "1");
  // ASSERT, so the itemText checks at 0 and 147 never read past the end of the list.
  ASSERT_EQ(form_.genreComboBox->count(), 148);
  EXPECT_EQ(form_.genreComboBox->itemText(0), "Blues");
  EXPECT_EQ(form_.genreComboBox->itemText(147), "Synthpop");
  for (QWidget* w : {static_cast<QWidget*>(form_.composerEdit), static_cast<QWidget*>(form_.linkEdit),
                     static_cast<QWidget*>(form_.languageEdit), static_cast<QWidget*>(form_.copyrightEdit)})
    EXPECT_TRUE(w->isEnabled());
  EXPECT_EQ(form_.Button1->text(), "OK");
  EXPECT_TRUE(form_.Button1->isDefault());
  EXPECT_EQ(form_.cancelButton->text(), "Cancel");
  EXPECT_EQ(form_.HelpButton->text(), "&Help");
  EXPECT_FALSE(form_.modified());

  form_.Button1->click();
  EXPECT_EQ(form_.result(), QDialog::Accepted);
  EXPECT_FALSE(form_.isVisible());
  ASSERT_TRUE(tags.id3v2);
  EXPECT_FALSE(tags.id3v1);
  EXPECT_EQ(tags.id3v2->Genre, "Blues");
  EXPECT_EQ(tags.id3v2->Track, 1);
  // The ID3v2 year is a std::string, hence to_string of the same current year.
  EXPECT_EQ(tags.id3v2->Year, std::to_string(QDate::currentDate().year()));
  EXPECT_EQ(state, 3);
  EXPECT_TRUE(prompts_.boxes().empty());

  // Shown again, the genre list holds each name once and the fields show the new object.
  form_.Prepare("/music/folder/Untitled1.wav", tags, state);
  EXPECT_EQ(form_.genreComboBox->count(), 148);
  // tags.id3v2 now exists, so the dialog edits that object instead of starting with no tag.
  EXPECT_EQ(form_.editedKind(), SongTagKind::Id3v2);
}

// For an ID3v1-only tag, the four fields ID3v1 cannot hold are disabled, the edit lengths follow
// the ID3v1 field sizes, and the genre is saved as a table index.
TEST_F(SongInfoFormTest, AnId3v1FileDisablesTheId3v2OnlyFieldsAndStoresAGenreIndex) {
  SongTags tags;
  tags.id3v1 = std::make_unique<TID3v1>();
  tags.id3v1->SetTitle("Title 1");
  tags.id3v1->SetArtist("Artist 1");
  tags.id3v1->SetAlbum("Album 1");
  tags.id3v1->SetYear("1980");
  tags.id3v1->SetComment("Comment 1");
  tags.id3v1->SetTrack(4);
  // Genre index 17 must be shown by name; it is checked as Rock below.
  tags.id3v1->SetGenreID(17);
  int state = 2;
  form_.Prepare("song.mp3", tags, state);
  form_.show();
  EXPECT_EQ(form_.editedKind(), SongTagKind::Id3v1);
  for (QWidget* w : {static_cast<QWidget*>(form_.composerEdit), static_cast<QWidget*>(form_.linkEdit),
                     static_cast<QWidget*>(form_.languageEdit), static_cast<QWidget*>(form_.copyrightEdit)})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_EQ(form_.titleEdit->text(), "Title 1");
  EXPECT_EQ(form_.genreComboBox->currentText(), "Rock");
  EXPECT_EQ(form_.yearEdit->text(), "1980");
  EXPECT_EQ(form_.trackNoEdit->text(), "4");
  EXPECT_EQ(form_.commentEdit->text(), "Comment 1");
  // The ID3v1 limits are the edit limits.
  EXPECT_EQ(form_.titleEdit->maxLength(), 30);
  EXPECT_EQ(form_.commentEdit->maxLength(), 30);
  EXPECT_EQ(form_.yearEdit->maxLength(), 4);
  // Moves the cursor to the end without selecting, so the keystrokes append instead of replacing.
  form_.titleEdit->end(false);
  KeyClicks(form_.titleEdit, QString(40, 'x'));
  // Title 1 has 7 characters, so only 23 of the 40 x's fit; the check after OK expects exactly
  // that.
  EXPECT_EQ(form_.titleEdit->text().size(), 30);
  form_.yearEdit->end(false);
  KeyClicks(form_.yearEdit, "19999");
  EXPECT_EQ(form_.yearEdit->text(), "1980");  // full already

  // The index picked from the list is stored as-is in GenreID; Id3v1OnlyMp3IsEditedAsId3v1 shows
  // that index 8 reads back as Jazz.
  form_.genreComboBox->setCurrentIndex(8);  // picked from the list
  EXPECT_TRUE(form_.modified());
  form_.Button1->click();
  // Accepting must not add an ID3v2 object when the file already has an ID3v1 one.
  EXPECT_FALSE(tags.id3v2);
  EXPECT_EQ(tags.id3v1->GenreID, 8);
  EXPECT_EQ(tags.id3v1->Title, std::string("Title 1") + std::string(23, 'x'));
  // The state drops from 2 to 1 because text fields were changed.
  EXPECT_EQ(state, 1);

  // A genre typed by hand is no genre of the table.
  form_.Prepare("song.mp3", tags, state);
  TypeGenre(form_.genreComboBox, "My Own Genre");
  form_.Button1->click();
  // ID3v1 can store only an index, so a name outside the table is saved as kId3v1NoGenre.
  EXPECT_EQ(tags.id3v1->GenreID, kId3v1NoGenre);
  // A table name typed by hand counts as that genre.
  form_.Prepare("song.mp3", tags, state);
  TypeGenre(form_.genreComboBox, "synthpop");
  form_.Button1->click();
  // The lookup ignores case: synthpop matches the last entry, Synthpop at 147.
  EXPECT_EQ(tags.id3v1->GenreID, 147);
}

// Cancel must leave the tag object, its fields and the state as they were, whether it comes from
// the button or from Escape.
TEST_F(SongInfoFormTest, CancelChangesNothing) {
  SongTags tags;
  tags.id3v2 = std::make_unique<TID3v2>();
  tags.id3v2->SetTitle("Kept");
  tags.id3v2->SetTrack(2);
  int state = 2;
  form_.Prepare("a.wav", tags, state);
  form_.show();
  Type(form_.titleEdit, "Changed");
  Type(form_.trackNoEdit, "9");
  TypeGenre(form_.genreComboBox, "Jazz");
  form_.cancelButton->click();
  EXPECT_EQ(form_.result(), QDialog::Rejected);
  EXPECT_FALSE(form_.isVisible());
  EXPECT_EQ(tags.id3v2->Title, "Kept");
  EXPECT_EQ(tags.id3v2->Track, 2);
  // The genre was empty before and stays empty, even though Jazz was typed.
  EXPECT_EQ(tags.id3v2->Genre, "");
  EXPECT_EQ(state, 2);

  // Escape, too; and a file without tags gets no tag object.
  SongTags none;
  form_.Prepare("b.wav", none, state);
  form_.show();
  Type(form_.titleEdit, "x");
  // Escape sent to the dialog itself goes through QDialog's key handling, which rejects the
  // dialog.
  Press(&form_, Qt::Key_Escape);
  EXPECT_FALSE(form_.isVisible());
  // Cancel creates no object, unlike OK in the first test.
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(state, 2);
}

// The track number is a text field with spin buttons and the Up key. Steps clamp to 0..255, and
// invalid text is reported but not corrected.
TEST_F(SongInfoFormTest, TrackNumberEditingAndStepping) {
  SongTags tags;
  tags.id3v2 = std::make_unique<TID3v2>();
  tags.id3v2->SetTrack(1);
  int state = 2;
  form_.Prepare("a.wav", tags, state);
  form_.show();

  form_.trackSpinDown->click();
  EXPECT_EQ(form_.trackNoEdit->text(), "0");
  // The lower bound is 0.
  form_.trackSpinDown->click();  // not below 0
  EXPECT_EQ(form_.trackNoEdit->text(), "0");
  form_.trackSpinUp->click();
  form_.trackSpinUp->click();
  EXPECT_EQ(form_.trackNoEdit->text(), "2");
  // The Up arrow inside the field steps like the up button.
  Press(form_.trackNoEdit, Qt::Key_Up);
  EXPECT_EQ(form_.trackNoEdit->text(), "3");
  // Typing jumps straight to the upper limit, so a single step can test it.
  Type(form_.trackNoEdit, "255");
  form_.trackSpinUp->click();  // a tag stores at most 255
  EXPECT_EQ(form_.trackNoEdit->text(), "255");
  EXPECT_TRUE(prompts_.boxes().empty());
  EXPECT_FALSE(form_.modified());  // the track number is not a text field

  // A text that is not a track number is reported as it is typed, and stays.
  Type(form_.trackNoEdit, "1x");
  // Typing raises the box at once, a single time for this text.
  ASSERT_EQ(prompts_.boxes().size(), 1u);
  EXPECT_EQ(prompts_.boxes()[0].text, "Error: Invalid Track No.");
  EXPECT_EQ(prompts_.boxes()[0].title, "Veltrane Auralith");
  EXPECT_EQ(prompts_.boxes()[0].icon, PromptIcon::Error);
  // The invalid text is kept so the user can correct it.
  EXPECT_EQ(form_.trackNoEdit->text(), "1x");
  form_.trackSpinUp->click();
  // Stepping does nothing while the text is not a number.
  EXPECT_EQ(form_.trackNoEdit->text(), "1x");
  // OK refuses it and keeps the dialog open.
  prompts_.Clear();
  form_.Button1->click();
  ASSERT_EQ(prompts_.boxes().size(), 1u);
  // The OK message ends in "!", unlike the one shown while typing, so the two paths can be told
  // apart.
  EXPECT_EQ(prompts_.boxes()[0].text, "Error: Invalid Track No.!");
  EXPECT_TRUE(form_.isVisible());
  // The track is still 1, so a refused OK writes nothing.
  EXPECT_EQ(tags.id3v2->Track, 1);
  // 256 is one past the limit, -3 is below zero, and an empty text is no number; each must block
  // OK. back() is checked because typing may already have raised a box of its own.
  for (const char* bad : {"256", "-3", ""}) {
    prompts_.Clear();
    Type(form_.trackNoEdit, bad);
    form_.Button1->click();
    EXPECT_TRUE(form_.isVisible()) << bad;
    EXPECT_EQ(prompts_.boxes().back().text, "Error: Invalid Track No.!") << bad;
  }

  // Changing only the track number stores it but leaves the file unchanged.
  prompts_.Clear();
  Type(form_.trackNoEdit, "12");
  form_.Button1->click();
  EXPECT_FALSE(form_.isVisible());
  EXPECT_TRUE(prompts_.boxes().empty());
  EXPECT_EQ(tags.id3v2->Track, 12);
  // The state stays 2, because the track alone does not mark the file modified, matching
  // modified() staying false above.
  EXPECT_EQ(state, 2);
}

// Any text is taken: the fields are stored as UTF-8, whatever characters they hold.
TEST_F(SongInfoFormTest, TextsBeyondLatin1AreTakenAsTheyAre) {
  SongTags tags;
  int state = 2;
  form_.Prepare("a.wav", tags, state);
  form_.show();
  // fromUtf8 builds the QString from UTF-8 bytes, so the dialog receives the real characters and
  // not single bytes.
  Type(form_.titleEdit, QString::fromUtf8("Caf\xC3\xA9"));
  Type(form_.composerEdit, QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC"));  // two CJK characters
  form_.Button1->click();
  EXPECT_TRUE(prompts_.boxes().empty());
  EXPECT_FALSE(form_.isVisible());
  ASSERT_TRUE(tags.id3v2);
  // The stored bytes equal the UTF-8 sequence that went in.
  EXPECT_EQ(tags.id3v2->Title, "Caf\xC3\xA9");
  EXPECT_EQ(tags.id3v2->Composer, "\xE6\x97\xA5\xE6\x9C\xAC");
  // A new tag with edited text fields sets the state to 1.
  EXPECT_EQ(state, 1);

  // Shown again, the texts read as the same characters.
  form_.Prepare("a.wav", tags, state);
  EXPECT_EQ(form_.titleEdit->text(), QString::fromUtf8("Caf\xC3\xA9"));
  EXPECT_EQ(form_.composerEdit->text(), QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC"));
}

TEST_F(SongInfoFormTest, HelpAndTheModalRun) {
  std::vector<int> contexts;
  // onHelp receives the help context; the test records what the Help button passes.
  form_.onHelp = [&contexts](int context) { contexts.push_back(context); };
  SongTags tags;
  int state = 2;
  // Queued with zero delay, so it runs only once Execute has entered its modal loop. Queued after
  // Execute it would never run, because Execute blocks until the dialog closes.
  QTimer::singleShot(0, &form_, [this] {
    form_.HelpButton->click();
    Type(form_.artistEdit, "Artist");
    form_.Button1->click();
  });
  EXPECT_EQ(form_.Execute("x.wav", tags, state), QDialog::Accepted);
  // Exactly one help call, with context 58.
  EXPECT_EQ(contexts, std::vector<int>{58});
  ASSERT_TRUE(tags.id3v2);
  EXPECT_EQ(tags.id3v2->Artist, "Artist");
  EXPECT_EQ(state, 1);
}

// The whole round: open (read the tags), edit in the dialog, save (write the tags), read back.
class SongInfoRoundTrip : public SongInfoFormTest {
 protected:
  // Fills every field, including the four that only ID3v2 holds, so the round trips check that
  // each one survives the file format.
  void Fill() {
    Type(form_.titleEdit, QString::fromUtf8("T\xC3\xADtulo"));
    Type(form_.artistEdit, "Artist");
    Type(form_.albumEdit, "Album");
    // The genre is typed by hand, so it is the text the ID3v2 tag stores.
    TypeGenre(form_.genreComboBox, "Chamber Pop");
    Type(form_.languageEdit, "spa");
    Type(form_.commentEdit, "Comment");
    Type(form_.trackNoEdit, "5");
    Type(form_.yearEdit, "2003");
    Type(form_.linkEdit, "http://example.org/a");
    Type(form_.copyrightEdit, "Copyright");
    Type(form_.composerEdit, "Composer");
  }
  // Checks the values Fill set, as read back from the file.
  static void ExpectFilled(const TID3v2& t) {
    EXPECT_EQ(t.Title, "T\xC3\xADtulo");
    EXPECT_EQ(t.Artist, "Artist");
    EXPECT_EQ(t.Album, "Album");
    EXPECT_EQ(t.Genre, "Chamber Pop");
    EXPECT_EQ(t.Language, "spa");
    EXPECT_EQ(t.Comment, "Comment");
    EXPECT_EQ(t.Track, 5);
    EXPECT_EQ(t.Year, "2003");
    EXPECT_EQ(t.Link, "http://example.org/a");
    EXPECT_EQ(t.Copyright, "Copyright");
    EXPECT_EQ(t.Composer, "Composer");
  }
  // Cross-checks with ffprobe when it is on PATH; without ffprobe this check passes without
  // running.
  static void ExpectProbed(const std::string& path) {
    if (!songtest::HaveProgram("ffprobe")) return;
    const songtest::Probe p = songtest::FfProbe(path);
    ASSERT_TRUE(p.ok) << path;
    EXPECT_EQ(p.tag("title"), "T\xC3\xADtulo");
    EXPECT_EQ(p.tag("artist"), "Artist");
    EXPECT_EQ(p.tag("album"), "Album");
    EXPECT_EQ(p.tag("genre"), "Chamber Pop");
    EXPECT_EQ(p.tag("track"), "5");
    EXPECT_EQ(p.tag("date"), "2003");
    EXPECT_EQ(p.tag("composer"), "Composer");
    EXPECT_EQ(p.tag("copyright"), "Copyright");
  }
  // Temporary folder for the files each test creates.
  arltest::TempDir dir_;
};

TEST_F(SongInfoRoundTrip, WaveFileKeepsTheEditsInItsId3Chunk) {
  const std::string wav = dir_.file("tone.wav");
  // 11025 stereo frames at 44.1 kHz, a quarter of a second.
  songtest::MakeWave(wav, 11025);
  // The sample bytes are captured before saving, to show that the tag chunk leaves the data chunk
  // alone.
  const std::vector<uint8_t> samples = songtest::WaveSamples(wav);
  SongTags tags = ReadSongTags(wav, kSongFileWav);
  // A freshly made WAV has no id3 chunk, so the dialog starts from its defaults.
  ASSERT_TRUE(tags.empty());
  int state = 2;
  form_.Prepare(wav, tags, state);
  form_.show();
  Fill();
  form_.Button1->click();
  // A state of 1 shows the dialog saw the edits; WriteSongTags returns 0 on success.
  ASSERT_EQ(state, 1);
  ASSERT_EQ(WriteSongTags(wav, kSongFileWav, tags), 0);

  const SongTags back = ReadSongTags(wav, kSongFileWav);
  ASSERT_TRUE(back.id3v2);
  ExpectFilled(*back.id3v2);
  EXPECT_EQ(songtest::WaveSamples(wav), samples);
  ExpectProbed(wav);

  // Opened again, the dialog shows what was saved.
  form_.Prepare(wav, const_cast<SongTags&>(back), state);
  EXPECT_EQ(form_.titleEdit->text(), QString::fromUtf8("T\xC3\xADtulo"));
  EXPECT_EQ(form_.genreComboBox->currentText(), "Chamber Pop");
  EXPECT_EQ(form_.linkEdit->text(), "http://example.org/a");
}

TEST_F(SongInfoRoundTrip, Mp3WithoutTagsGainsAnId3v2TagInFront) {
  const std::string mp3 = dir_.file("tone.mp3");
  // Skips rather than fails when the encoder is missing.
  if (!songtest::MakeMp3(mp3)) GTEST_SKIP() << "lame is not installed";
  const auto size = std::filesystem::file_size(mp3);
  SongTags tags = ReadSongTags(mp3, kSongFileMp3);
  ASSERT_TRUE(tags.empty());
  int state = 2;
  form_.Prepare(mp3, tags, state);
  form_.show();
  Fill();
  form_.Button1->click();
  ASSERT_TRUE(tags.id3v2);
  ASSERT_EQ(WriteSongTags(mp3, kSongFileMp3, tags), 0);
  // The tag has a fixed size, so the file grows by exactly kId3v2TagSize.
  EXPECT_EQ(std::filesystem::file_size(mp3), size + kId3v2TagSize);
  const SongTags back = ReadSongTags(mp3, kSongFileMp3);
  ASSERT_TRUE(back.id3v2);
  ExpectFilled(*back.id3v2);
  ExpectProbed(mp3);
}

TEST_F(SongInfoRoundTrip, Id3v1OnlyMp3IsEditedAsId3v1) {
  const std::string mp3 = dir_.file("old.mp3");
  if (!songtest::MakeMp3(mp3)) GTEST_SKIP() << "lame is not installed";
  TID3v1 old;
  old.SetTitle("Old");
  old.SetGenreID(0);
  // Appends a bare ID3v1 tag to the encoded file, so ReadSongTags finds only ID3v1.
  ASSERT_TRUE(old.SaveToFile(mp3));
  const auto size = std::filesystem::file_size(mp3);
  SongTags tags = ReadSongTags(mp3, kSongFileMp3);
  ASSERT_TRUE(tags.id3v1);
  int state = 2;
  form_.Prepare(mp3, tags, state);
  form_.show();
  EXPECT_EQ(form_.titleEdit->text(), "Old");
  Type(form_.titleEdit, "New Title");
  Type(form_.artistEdit, "New Artist");
  // Picked from the list by name; ID3v1 stores its index, checked as 8 below.
  form_.genreComboBox->setCurrentIndex(form_.genreComboBox->findText("Jazz"));
  Type(form_.trackNoEdit, "9");
  form_.Button1->click();
  // Still no ID3v2 object: an ID3v1-only file is saved back as ID3v1.
  ASSERT_FALSE(tags.id3v2);
  ASSERT_EQ(WriteSongTags(mp3, kSongFileMp3, tags), 0);
  // Same size, because the 128-byte tag at the end is overwritten in place.
  EXPECT_EQ(std::filesystem::file_size(mp3), size);
  TID3v1 back;
  // A fresh TID3v1 reads straight from the file, without going through ReadSongTags.
  ASSERT_TRUE(back.ReadFromFile(mp3));
  EXPECT_TRUE(back.Exists);
  EXPECT_EQ(back.Title, "New Title");
  EXPECT_EQ(back.Artist, "New Artist");
  EXPECT_EQ(back.GenreID, 8);
  EXPECT_EQ(back.Track, 9);
  if (songtest::HaveProgram("ffprobe")) {
    const songtest::Probe p = songtest::FfProbe(mp3);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.tag("title"), "New Title");
    // ffprobe turns the stored index into the genre name.
    EXPECT_EQ(p.tag("genre"), "Jazz");
    EXPECT_EQ(p.tag("track"), "9");
  }
}

}  // namespace
