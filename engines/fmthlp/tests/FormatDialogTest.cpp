// The format dialog of VTFmtHlp: the buffer-size round (102), choosing, cancelling, the start
// from the buffer's format with flag 1.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QTimer>

#include "FmtHlpCodes.h"
#include "FmtHlpTestSupport.h"
#include "FormatRecord.h"
#include "QtTestApp.h"

namespace {

using namespace arl::fmthlp;

struct Seen {
  QString caption, rate, bits, channels;
};

// Answers the next format dialog: records what it shows, picks the given entries (or cancels).
void Answer(Seen& seen, int rateIndex, int bitsIndex, int channelsIndex, bool accept) {
  QTimer::singleShot(0, [=, &seen] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QDialog*>(w);
      if (!d || !d->isVisible()) continue;
      seen.caption = d->windowTitle();
      auto* rate = d->findChild<QComboBox*>("rate");
      auto* bits = d->findChild<QComboBox*>("bits");
      auto* channels = d->findChild<QComboBox*>("channels");
      seen.rate = rate->currentText();
      seen.bits = bits->currentText();
      seen.channels = channels->currentText();
      if (rateIndex >= 0) rate->setCurrentIndex(rateIndex);
      if (bitsIndex >= 0) bits->setCurrentIndex(bitsIndex);
      if (channelsIndex >= 0) channels->setCurrentIndex(channelsIndex);
      accept ? d->accept() : d->reject();
      return;
    }
  });
}

TEST(FormatDialog, TooSmallBufferRoundThenChoice) {
  arltest::QtApp();
  arltest::FmtHlpLibrary lib;
  ASSERT_NE(lib.showDialog, nullptr);
  QWidget owner;
  std::vector<uint8_t> buffer(18, 0);
  uint32_t size = 18;
  ASSERT_EQ(lib.showDialog(&owner, "Choose Format", buffer.data(), &size, 1), kBufferTooSmall);
  ASSERT_EQ(size, kRecordBytes);
  buffer.assign(size, 0);
  Seen seen;
  Answer(seen, 0, 0, 0, true);  // 8000 Hz, 8 bit, mono
  ASSERT_EQ(lib.showDialog(&owner, "Choose Format", buffer.data(), &size, 1), 0);
  EXPECT_EQ(seen.caption, "Choose Format");
  EXPECT_EQ(seen.rate, "44100 Hz");  // an empty buffer starts from CD quality
  EXPECT_EQ(seen.bits, "16 bit");
  EXPECT_EQ(seen.channels, "Stereo");
  ConvertFormat f;
  ASSERT_TRUE(ReadRecord(buffer.data(), size, f));
  EXPECT_EQ(f.format, MakeConvertFormat(8000, 8, 1).format);
  EXPECT_EQ(f.quality, 4u);
  EXPECT_EQ(f.dither, 1u);
  // Flag 1 offers the buffer's format again; cancel leaves the buffer alone.
  const auto before = buffer;
  Seen again;
  Answer(again, 5, 1, 1, false);
  EXPECT_EQ(lib.showDialog(&owner, "Choose Format", buffer.data(), &size, 1), kCancelled);
  EXPECT_EQ(again.rate, "8000 Hz");
  EXPECT_EQ(again.channels, "Mono");
  EXPECT_EQ(buffer, before);
}

TEST(FormatDialog, NullSizeIsRefused) {
  arltest::FmtHlpLibrary lib;
  ASSERT_NE(lib.showDialog, nullptr);
  uint8_t buffer[kRecordBytes] = {};
  EXPECT_EQ(lib.showDialog(nullptr, "Choose Format", buffer, nullptr, 1), kInvalidArgument);
  uint32_t size = kRecordBytes;
  EXPECT_EQ(lib.showDialog(nullptr, "Choose Format", nullptr, &size, 1), kInvalidArgument);
}

}  // namespace
