// AudioShowConvertDialog: the format dialog of VTFmtHlp (sample rate, bits, channels).
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QWidget>

#include <new>

#include "FmtHlp.h"
#include "FmtHlpCodes.h"
#include "FormatRecord.h"

namespace {

using namespace arl::fmthlp;

// Builds a modal form of three combo boxes whose item data hold the numeric values, preselects the
// entries matching `chosen`, and only on OK overwrites `chosen`; any other close returns
// kCancelled and leaves it untouched.
int ShowDialog(QWidget* owner, const char* caption, ConvertFormat& chosen) {
  QDialog dialog(owner);
  dialog.setObjectName(QStringLiteral("ConvertFormatDialog"));
  dialog.setWindowTitle(caption && *caption ? QString::fromUtf8(caption) : QStringLiteral("Choose Format"));
  auto* form = new QFormLayout(&dialog);
  auto* rate = new QComboBox(&dialog);
  rate->setObjectName(QStringLiteral("rate"));
  for (uint32_t r : kOfferedRates) rate->addItem(QStringLiteral("%1 Hz").arg(r), r);
  auto* bits = new QComboBox(&dialog);
  bits->setObjectName(QStringLiteral("bits"));
  bits->addItem(QStringLiteral("8 bit"), 8);
  bits->addItem(QStringLiteral("16 bit"), 16);
  auto* channels = new QComboBox(&dialog);
  channels->setObjectName(QStringLiteral("channels"));
  channels->addItem(QStringLiteral("Mono"), 1);
  channels->addItem(QStringLiteral("Stereo"), 2);
  // A value with no matching item leaves the box at its first entry, so an offered 12000 Hz shows
  // as 8000 Hz.
  auto select = [](QComboBox* box, uint32_t value) {
    const int i = box->findData(value);
    if (i >= 0) box->setCurrentIndex(i);
  };
  select(rate, chosen.format.samplesPerSec);
  select(bits, chosen.format.bitsPerSample);
  select(channels, chosen.format.channels);
  form->addRow(QStringLiteral("&Sample rate:"), rate);
  form->addRow(QStringLiteral("&Bits per sample:"), bits);
  form->addRow(QStringLiteral("&Channels:"), channels);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return kCancelled;
  // MakeConvertFormat starts from a fresh ConvertFormat, so quality and dither from an offered
  // record go back to their defaults of 4 and 1.
  chosen = MakeConvertFormat(rate->currentData().toUInt(), static_cast<uint16_t>(bits->currentData().toUInt()),
                             static_cast<uint16_t>(channels->currentData().toUInt()));
  return kOk;
}

}  // namespace

extern "C" ARL_FMTHLP_EXPORT int32_t AudioShowConvertDialog(void* owner, const char* caption, void* formatBuffer,
                                                            uint32_t* bufferSize, int32_t flags) {
  // The size is checked before the buffer pointer, so a caller can pass a null buffer with
  // *bufferSize 0 and get back 30 with kBufferTooSmall.
  if (!bufferSize) return kInvalidArgument;
  if (*bufferSize < kRecordBytes) {
    *bufferSize = kRecordBytes;
    return kBufferTooSmall;
  }
  if (!formatBuffer) return kInvalidArgument;
  // Widgets need a QApplication; with only a QCoreApplication, or none at all, no dialog can be
  // shown.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return kDialogFailed;
  try {
    ConvertFormat chosen = MakeConvertFormat(44100, 16, 2);
    ConvertFormat offered;
    // An offered record replaces the 44100/16/2 default only with flag bit 1 set, when it parses
    // (a bare 18-byte block also parses) and when it names a supported target.
    if ((flags & 1) && ReadRecord(static_cast<const uint8_t*>(formatBuffer), *bufferSize, offered) &&
        IsSupportedTarget(offered.format))
      chosen = offered;
    const int rc = ShowDialog(static_cast<QWidget*>(owner), caption, chosen);
    if (rc != kOk) return rc;
    // All 30 bytes are written, and *bufferSize reports that count back.
    WriteRecord(chosen, static_cast<uint8_t*>(formatBuffer));
    *bufferSize = kRecordBytes;
    return kOk;
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  } catch (...) {
    return kDialogFailed;
  }
}
