/*
 * Builds the modal audition page for the three clean-up effects. It plays the result file and ends
 * with a page result. AuditionTextsOf picks a static text set by effect kind, and the constructor
 * lays out the buttons from it. Each closing button, Escape and the close box all end through
 * done, which first closes the AuditionPlayback so playback stops and the end-of-playback route is
 * cleared. Playback starts by itself after the first show, and the playback object's onChanged
 * callback swaps the label and the play button text on every change.
 */
#include "AuditionForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "CleanUpEngines.h"
#include "CleanUpFlow.h"
#include "ErrorMessage.h"
#include "FormParts.h"
#include "VOCReducerHelpForm.h"

namespace cu = arl::cleanup;

// The text sets are function-local statics, so the returned pointers stay valid for the program's
// life; the form holds a reference to one of them. Only the center channel set has a convert text.
// An unknown kind yields nullptr, which callers must check before building a form.
const AuditionTexts* AuditionTextsOf(int kind) {
  static const AuditionTexts ccr{"TCCRUIForm",
                                 "Center Channel Removal",
                                 "Now playing back your file with center channel completely removed.",
                                 "This is good - Ke&ep the Result",
                                 "Not so good - let me wor&k on the Vocal Range settings some more",
                                 "C&onvert to Stereo",
                                 "&Start Playback again",
                                 TVOCReducerHelpForm::kCenterChannelRemovalPage};
  static const AuditionTexts ns{"TNSUIForm",
                                "Note Scrubber Removal",
                                "Now playing back your file after applying note scrubber effect.",
                                "I like it - K&eep this one!",
                                "I want to c&hange some settings and try again",
                                nullptr,
                                "&See How It Sounds",
                                TVOCReducerHelpForm::kNoteScrubberPage};
  static const AuditionTexts mts{"TMTSUIForm",
                                 "Mono to Stereo Convert",
                                 "Now playing back your file after applying mono to stereo effect.",
                                 "I like it - K&eep this one!",
                                 "I want to c&hange some settings and try again",
                                 nullptr,
                                 "&See How It Sounds",
                                 TVOCReducerHelpForm::kMonoToStereoPage};
  switch (kind) {
    case cu::kKindCenterChannelRemoval:
      return &ccr;
    case cu::kKindNoteScrubber:
      return &ns;
    case cu::kKindMonoToStereo:
      return &mts;
    default:
      return nullptr;
  }
}

namespace {
// Auto-default is off, so a button does not become the default one when it takes focus and
// pressing Enter does not fire it that way.
QPushButton* Button(QWidget* parent, const char* text, const char* name) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}
}  // namespace

TCleanUpAuditionForm::TCleanUpAuditionForm(const AuditionTexts& texts, cu::PlaybackEndRoute& route,
                                           const std::string& result, cu::PlayRange range, QWidget* parent)
    : QDialog(parent), texts_(texts), playback_(std::make_unique<cu::AuditionPlayback>(route, result, range)) {
  setObjectName(QString::fromLatin1(texts.objectName));
  setWindowTitle(QString::fromUtf8(texts.caption));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  HeadingLabel = MakeVocalReducerHeading(this);
  layout->addWidget(HeadingLabel);
  PlaybackLabel = new QLabel(this);
  PlaybackLabel->setObjectName(QStringLiteral("PlaybackLabel"));
  PlaybackLabel->setWordWrap(true);
  layout->addWidget(PlaybackLabel);
  PlayButton = Button(this, texts.playToggle, "PlayButton");
  layout->addWidget(PlayButton);
  KeepButton = Button(this, texts.keep, "KeepButton");
  layout->addWidget(KeepButton);
  TryAgainButton = Button(this, texts.tryAgain, "TryAgainButton");
  layout->addWidget(TryAgainButton);
  // Without a convert text, ConvertButton stays nullptr and cannot return the convert result.
  if (texts.convert != nullptr) {
    ConvertButton = Button(this, texts.convert, "ConvertButton");
    layout->addWidget(ConvertButton);
    connect(ConvertButton, &QPushButton::clicked, this, [this] { done(cu::kPageConvertToStereo); });
  }
  auto* row = new QHBoxLayout;
  row->addStretch();
  CancelButton = Button(this, "&Cancel", "CancelButton");
  HelpButton = Button(this, "&Help", "HelpButton");
  row->addWidget(CancelButton);
  row->addWidget(HelpButton);
  layout->addLayout(row);

  connect(KeepButton, &QPushButton::clicked, this, [this] { done(cu::kPageKeep); });
  connect(TryAgainButton, &QPushButton::clicked, this, [this] { done(cu::kPageTryAgain); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { done(cu::kPageCancel); });
  connect(PlayButton, &QPushButton::clicked, this, [this] { TogglePlayback(); });
  // Help does nothing while onHelp is unset.
  connect(HelpButton, &QPushButton::clicked, this, [this] {
    if (onHelp) onHelp(texts_.helpPage);
  });
  // Runs on every play and stop, including an end the engine reports through the route.
  playback_->onChanged = [this](bool playing) { ShowState(playing); };
  // The label starts with the playing text, since playback is meant to begin as soon as the page
  // shows.
  PlaybackLabel->setText(QString::fromUtf8(texts.playingLabel));
}

TCleanUpAuditionForm::~TCleanUpAuditionForm() = default;

int TCleanUpAuditionForm::Run() { return exec(); }

// started_ limits the automatic start to the first show. The zero-delay shot runs after showing
// finishes and skips the start if the page has closed or is already playing.
void TCleanUpAuditionForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (started_) return;
  started_ = true;
  // Playing starts as soon as the page is up.
  QTimer::singleShot(0, this, [this] {
    if (isVisible() && !playback_->Playing()) TogglePlayback();
  });
}

// A nonzero code from play or stop is shown as an error, and the toggle state stays as it was.
void TCleanUpAuditionForm::TogglePlayback() {
  const int code = playback_->Toggle();
  if (code != 0) arl::ShowErrorMessage(code);
}

void TCleanUpAuditionForm::ShowState(bool playing) {
  if (playing) {
    PlaybackLabel->setText(QString::fromUtf8(texts_.playingLabel));
    PlayButton->setText(QStringLiteral("S&top Playback"));
  } else {
    PlaybackLabel->setText(QString::fromUtf8(cu::kPlaybackStopped));
    PlayButton->setText(QString::fromUtf8(texts_.playToggle));
  }
}

// Escape and the close box give the same result as Cancel and pass through done, so playback is
// stopped.
void TCleanUpAuditionForm::reject() { done(cu::kPageCancel); }

// Every way of closing passes here, so playback stops and the route is cleared before exec
// returns. This may block for the settle time.
void TCleanUpAuditionForm::done(int result) {
  playback_->Close();
  QDialog::done(result);
}
