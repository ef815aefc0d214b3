/*
 * A modal dialog that owns an AuditionPlayback for one file and range. Run starts playback before
 * exec, so a failed start returns its code without showing the dialog. The playback's onChanged
 * callback keeps the label and the toggle button in step with the playing state. Every way of
 * closing passes through done, which closes the playback first.
 */
#include "PlaybackForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ErrorMessage.h"

namespace cu = arl::cleanup;

TPlaybackForm::TPlaybackForm(cu::PlaybackEndRoute& route, const std::string& file, cu::PlayRange range,
                             const QString& label, QWidget* parent)
    : QDialog(parent), playback_(std::make_unique<cu::AuditionPlayback>(route, file, range)), label_(label) {
  setObjectName(QStringLiteral("TPlaybackForm"));
  setWindowTitle(QStringLiteral("Veltrane Vocal Reducer Playback"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  PlaybackLabel = new QLabel(label, this);
  PlaybackLabel->setObjectName(QStringLiteral("PlaybackLabel"));
  PlaybackLabel->setWordWrap(true);
  layout->addWidget(PlaybackLabel);
  auto* row = new QHBoxLayout;
  PlayButton = new QPushButton(QStringLiteral("&Start Playback Again"), this);
  PlayButton->setObjectName(QStringLiteral("PlayButton"));
  ExitButton = new QPushButton(QStringLiteral("E&xit"), this);
  ExitButton->setObjectName(QStringLiteral("ExitButton"));
  row->addWidget(PlayButton);
  row->addStretch();
  row->addWidget(ExitButton);
  layout->addLayout(row);
  // A failed toggle is shown here, whereas a failed start in Run is only returned to the caller.
  connect(PlayButton, &QPushButton::clicked, this, [this] {
    if (const int code = playback_->Toggle(); code != 0) arl::ShowErrorMessage(code);
  });
  connect(ExitButton, &QPushButton::clicked, this, &QDialog::reject);
  // The callback is installed only after the widgets exist, because ShowState writes to them.
  playback_->onChanged = [this](bool playing) { ShowState(playing); };
}

TPlaybackForm::~TPlaybackForm() = default;

int TPlaybackForm::Run() {
  if (const int code = playback_->Play(); code != 0) return code;
  exec();
  return 0;
}

void TPlaybackForm::ShowState(bool playing) {
  // While stopped, the label shows kPlaybackStopped; the caller's label returns when playback
  // resumes.
  PlaybackLabel->setText(playing ? label_ : QString::fromUtf8(cu::kPlaybackStopped));
  PlayButton->setText(playing ? QStringLiteral("S&top Playback") : QStringLiteral("&Start Playback Again"));
}

void TPlaybackForm::done(int result) {
  // Exit (through reject), Escape and any accept all end here, so playback is closed before the
  // dialog finishes.
  playback_->Close();
  QDialog::done(result);
}
