// The editor window's controls at their design places (client 649 × 464).
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <limits>

#include "Artwork.h"
#include "DisplayPlaceholder.h"
#include "display/Scale.h"
#include "MainForm.h"
#include "StatusBarText.h"
#include "TimeText.h"
#include "WindowSwitch.h"
#include "widgets/ARL32RectBtnEx.h"
#include "widgets/ARL32TrackBar.h"
#include "widgets/ARL32VerticalLEDs.h"

// Registers the control in controls_ and its rectangle in designGeometry_, both under its name,
// with the rectangle in design client coordinates. A second call with the same name replaces both
// entries.
template <typename T>
T* TMainForm::Add(T* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(left, top, width, height);
  controls_[name] = control;
  designGeometry_[name] = QRect(left, top, width, height);
  return control;
}

namespace {

// Builds a picture button. With a null hint, no hint is set.
TARL32RectBtnEx* Button(QWidget* parent, const char* picture, const char* hint = nullptr) {
  auto* b = new TARL32RectBtnEx(parent);
  arl::DressButton(b, QString::fromLatin1(picture));
  if (hint != nullptr) b->SetHint(QString::fromLatin1(hint));
  return b;
}

// Builds a read-out of bold white text centred on black in a sunken panel. The background fill is
// switched on because otherwise Qt would not paint the palette's black Window colour.
QLabel* ReadOut(QWidget* parent, const char* text, int pointSize) {
  auto* box = new QLabel(QString::fromLatin1(text), parent);
  box->setAutoFillBackground(true);
  QPalette pal = box->palette();
  pal.setColor(QPalette::Window, Qt::black);
  pal.setColor(QPalette::WindowText, Qt::white);
  box->setPalette(pal);
  QFont f = box->font();
  f.setBold(true);
  f.setPointSize(pointSize);
  box->setFont(f);
  box->setAlignment(Qt::AlignCenter);
  box->setFrameShape(QFrame::Panel);
  box->setFrameShadow(QFrame::Sunken);
  return box;
}

// In a Qt input mask, 9 means a required digit, so the edit takes only the digits of the
// 000:00:000 read-out shape.
QLineEdit* TimeEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setInputMask(QStringLiteral("999:99:999"));
  edit->hide();  // shown over its box while a position is typed
  return edit;
}

// A non-null picture gives a 20 × 20 icon taken from that picture's "up" state, and the text is
// then ignored. A null picture shows the text instead.
QToolButton* SpeedButton(QWidget* parent, const char* text, const char* picture) {
  auto* b = new QToolButton(parent);
  if (picture != nullptr) {
    b->setIcon(QIcon(arl::ButtonPicture(QString::fromLatin1(picture), "up")));
    b->setIconSize(QSize(20, 20));
  } else {
    b->setText(QString::fromLatin1(text));
  }
  b->setAutoRaise(false);
  return b;
}

}  // namespace

// Builds every control of the client area at its design rectangle and also sets which controls
// start hidden or disabled. The songInfoButton has to be registered before CreateStatusBar runs,
// because that function reads it from controls_.
void TMainForm::CreateControls() {
  QWidget* c = client_;

  auto* arlImage = Add(new QLabel(c), "ARLImage", 0, 4, 248, 28);
  arlImage->setPixmap(arl::LogoPicture(QStringLiteral("arl_logo.png")));
  // The second logo takes the same rectangle as the first and starts hidden, so only one logo
  // shows at a time.
  auto* wcImage = Add(new QLabel(c), "WCImage", 0, 4, 248, 28);
  wcImage->setPixmap(arl::LogoPicture(QStringLiteral("wc_logo.png")));
  wcImage->hide();

  const arl::WindowSwitchButtons sw = arl::CreateWindowSwitchButtons(
      c, arl::TopWindow::Edit, QStringLiteral("RipButton"), QStringLiteral("EditButton"), QStringLiteral("BurnButton"));
  // The switch buttons come from a shared helper that has already placed them. They are registered
  // here by their object names and current geometry instead of through Add.
  for (TARL32RectBtnEx* b : {sw.rip, sw.edit, sw.burn}) {
    controls_[b->objectName().toStdString()] = b;
    designGeometry_[b->objectName().toStdString()] = b->geometry();
  }
  // This is the Edit window, so only the rip and burn buttons get handlers.
  connect(sw.rip, &TARL32RectBtnEx::clicked, this, &TMainForm::SwitchToRip);
  connect(sw.burn, &TARL32RectBtnEx::clicked, this, [this] { SwitchToBurn(true); });

  stopButton_ = Add(Button(c, "stop", "Stop playback"), "StopButton", 2, 36, 39, 25);
  Add(Button(c, "playfromstart", "Start playback from starting"), "PlayFromStartButton", 41, 36, 39, 25);
  playButton_ = Add(Button(c, "play", "Start playback from cursor location"), "PlayButton", 80, 36, 38, 25);
  Add(Button(c, "skipstart", "Go to Beginning"), "SkipToStartButton", 2, 61, 29, 25);
  Add(Button(c, "rewind", "Rewind"), "RewindButton", 31, 61, 29, 25);
  Add(Button(c, "fastforward", "Forward"), "FastForwardButton", 60, 61, 29, 25);
  Add(Button(c, "skipend", "Go to End"), "SkipToEndButton", 89, 61, 29, 25);
  // The pause button acts as a toggle and starts hidden. Its rectangle overlaps the second row of
  // transport buttons.
  pauseButton_ = Add(Button(c, "pause", "Pause"), "PauseButton", 6, 78, 39, 25);
  pauseButton_->SetToggleButton(true);
  pauseButton_->hide();
  // The seven transport buttons start disabled. The pause button is not in this list. They are
  // found through controls_ under the names that Add stored.
  for (const char* name : {"StopButton", "PlayFromStartButton", "PlayButton", "SkipToStartButton", "RewindButton",
                           "FastForwardButton", "SkipToEndButton"})
    controls_[name]->setEnabled(false);

  const char* effectNames[] = {"EffectsButton1", "EffectsButton2", "EffectsButton3", "EffectsButton4",
                               "EffectsButton5"};
  const char* effectPictures[] = {"equalize", "fade", "normalize", "echo", "mix"};
  const char* effectHints[] = {"Apply Equalize Effect", "Apply Fade Effect", "Apply Normalize Effect",
                               "Apply Echo Effect", "Mix"};
  // The three arrays above must keep the same five entries in the same order. Each button is 40
  // wide, so the fifth starts at 140 + 4 × 40 = 300 and ends at 340, where MoreEffectsButton
  // begins.
  for (int i = 0; i < 5; ++i) Add(Button(c, effectPictures[i], effectHints[i]), effectNames[i], 140 + i * 40, 36, 40, 25);
  // Opens EffectsPopupMenu through the effects part (MainFormEditor.cpp).
  Add(Button(c, "more", "More effects"), "MoreEffectsButton", 340, 36, 25, 25);
  // Both popup menus are parented to the form and registered in menus_ under their object names.
  // Only their items, added through AddItem, also go into items_.
  effectsPopupMenu_ = new QMenu(this);
  effectsPopupMenu_->setObjectName(QStringLiteral("EffectsPopupMenu"));
  menus_["EffectsPopupMenu"] = effectsPopupMenu_;

  wavefileButtonsPopupMenu_ = new QMenu(this);
  wavefileButtonsPopupMenu_->setObjectName(QStringLiteral("WavefileButtonsPopupMenu"));
  menus_["WavefileButtonsPopupMenu"] = wavefileButtonsPopupMenu_;
  AddItem(wavefileButtonsPopupMenu_, "WavefileSelectMenu", "Select");
  AddItem(wavefileButtonsPopupMenu_, "WavefileCloseMenu", "Close");

  // The position read-out uses 12 points and the two selection read-outs use 8 points.
  auto* position = Add(ReadOut(c, "000:00:000", 12), "PositionBox", 5, 97, 111, 28);
  position->setToolTip(QStringLiteral("Current Cursor Position"));
  Add(ReadOut(c, "000:00:000", 8), "StartSelectionBox", 46, 127, 71, 24);
  Add(ReadOut(c, "000:00:000", 8), "EndSelectionBox", 46, 152, 71, 24);
  Add(new QLabel(QStringLiteral("Start"), c), "StartSelectionLabel", 8, 131, 36, 16);
  Add(new QLabel(QStringLiteral("Stop"), c), "StopSelectionLabel", 8, 156, 36, 16);
  // Each edit takes exactly the rectangle of the read-out above it, so an edit shown over its box
  // covers it fully.
  Add(TimeEdit(c), "PositionMaskEdit", 5, 97, 111, 28);
  Add(TimeEdit(c), "StartSelectionMaskEdit", 46, 127, 71, 24);
  Add(TimeEdit(c), "EndSelectionMaskEdit", 46, 152, 71, 24);

  recordButton_ = Add(Button(c, "record", "Start and Stop Recording"), "StartStopRecordingButton", 9, 196, 25, 25);
  recordButton_->SetToggleButton(true);
  auto* recording = Add(new QLabel(QStringLiteral(" Recording "), c), "RecordingLabel", 38, 198, 70, 18);
  recording->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  auto* source = Add(new QLabel(c), "RecordingSourceLabel", 38, 224, 80, 16);
  source->setToolTip(QStringLiteral("Current recording source"));
  // All four track bars run from 0 to 100. The volumes start at 5 and the balances start at 50,
  // the middle of the range.
  auto* recVolume = Add(new TARL32TrackBarEx(Qt::Vertical, c), "RecordVolumeTrackBar", 10, 224, 14, 91);
  recVolume->SetRange(0, 100);
  recVolume->SetPosition(5);
  recVolume->setTickPosition(QSlider::NoTicks);
  recVolume->setToolTip(QStringLiteral("Recording Volume"));
  Add(Button(c, "recsource", "Change Recording Source"), "RecSourceButton", 32, 246, 85, 18);
  Add(Button(c, "recsettings", "Change record settings"), "RecSettingsButton", 32, 272, 85, 18);
  auto* recBalance = Add(new TARL32TrackBarEx(Qt::Horizontal, c), "RecordBalanceTrackBar", 30, 300, 55, 14);
  recBalance->SetRange(0, 100);
  recBalance->SetPosition(50);
  recBalance->setTickPosition(QSlider::NoTicks);
  recBalance->setToolTip(QStringLiteral("Recording Left/Right Balance"));
  auto* playVolume = Add(new TARL32TrackBarEx(Qt::Vertical, c), "PlaybackVolumeTrackBar", 9, 337, 14, 75);
  playVolume->SetRange(0, 100);
  playVolume->SetPosition(5);
  playVolume->setTickPosition(QSlider::NoTicks);
  auto* playBalance = Add(new TARL32TrackBarEx(Qt::Horizontal, c), "PlaybackBalanceTrackBar", 26, 396, 47, 14);
  playBalance->SetRange(0, 100);
  playBalance->SetPosition(50);
  playBalance->setTickPosition(QSlider::NoTicks);
  Add(new QLabel(QStringLiteral("Vol"), c), "PlaybackVolumeLabel", 28, 340, 30, 16);

  // The clipping marks share the x positions of the LED columns, 94 and 107. They are 8 high and
  // end at 334, two pixels above the columns, which start at 336.
  leftClipping_ = Add(new QFrame(c), "LeftChannelClipping", 94, 326, 12, 8);
  rightClipping_ = Add(new QFrame(c), "RightChannelClipping", 107, 326, 12, 8);
  for (QFrame* f : {leftClipping_, rightClipping_}) {
    f->setAutoFillBackground(true);
    f->setFrameShape(QFrame::Box);
  }
  // Each column fits 20 LEDs into 82 pixels, drawn on black: bright red when lit and dark red
  // (128, 0, 0) when off.
  ledRowLeft_ = Add(new TARL32VerticalLEDs(c), "LedRowLeft", 94, 336, 12, 82);
  ledRowRight_ = Add(new TARL32VerticalLEDs(c), "LedRowRight", 107, 336, 12, 82);
  for (TARL32VerticalLEDs* leds : {ledRowLeft_, ledRowRight_}) {
    leds->SetNumLEDs(20);
    leds->SetColor(Qt::black);
    leds->SetLEDOnColor(Qt::red);
    leds->SetLEDOffColor(QColor(128, 0, 0));
  }

  // The four zoom buttons form a 2 × 2 grid at x 593 and 621 and y 11 and 37. The right column
  // ends at 645, inside the 649-pixel width.
  Add(SpeedButton(c, nullptr, "zoomselection"), "ZoomToSelectionButton", 593, 11, 24, 24)->setToolTip(QStringLiteral("Zoom to Selection"));
  Add(SpeedButton(c, nullptr, "zoomextents"), "ZoomToExtentsButton", 621, 11, 24, 24)->setToolTip(QStringLiteral("Zoom to Extents"));
  Add(SpeedButton(c, nullptr, "zoomout"), "ZoomOutButton", 593, 37, 24, 24)->setToolTip(QStringLiteral("Zoom Out"));
  Add(SpeedButton(c, nullptr, "zoomin"), "ZoomInButton", 621, 37, 24, 24)->setToolTip(QStringLiteral("Zoom In"));

  // The bevel runs from y 67 to 74, where the waveform area begins.
  auto* bevel = Add(new QFrame(c), "WaveformBevel", 123, 67, 525, 7);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);

  // The waveform display, the time scale and the overview go at these places (TARL32WaveDisplay,
  // TARL32Scale, TARL32Overview); until then plain areas of their size and design colours.
  auto* waveform = Add(new TDisplayPlaceholder(c), "WaveformBase", 124, 74, 523, 270);
  waveform->SetText(QStringLiteral("No sample present"));
  waveform->SetForeground(QColor(106, 181, 255));
  auto* scale = Add(new arl::TARL32Scale(c), "Scale", 124, 344, 523, 20);
  // The scale takes its colour from the form's own window background.
  scale->SetColor(palette().color(QPalette::Window));
  // The scroll buttons flank the overview: the left one covers x 124 to 144, the overview 145 to
  // 625 and the right one 628 to 648.
  Add(SpeedButton(c, "<", nullptr), "WaveformLeftScrollButton", 124, 365, 20, 53);
  Add(SpeedButton(c, ">", nullptr), "WaveformRightScrollButton", 628, 365, 20, 53);
  Add(new TDisplayPlaceholder(c), "OverviewBase", 145, 365, 480, 53);

  // The button bar sits directly above Panel1. Its top is 464 − 24 − 23 = 417, so it covers y 417
  // to 440, and Panel1 covers 440 to 464.
  auto* buttonBar = Add(new QFrame(c), "ButtonBarPanel", 0, kDesignHeight - 24 - 23, kDesignWidth, 23);
  buttonBar->setAutoFillBackground(true);
  QPalette barPalette = buttonBar->palette();
  barPalette.setColor(QPalette::Window, QColor(112, 112, 112));
  buttonBar->setPalette(barPalette);

  auto* panel1 = Add(new QFrame(c), "Panel1", 0, kDesignHeight - 24, kDesignWidth, 24);
  // The button is not placed at a fixed rectangle. CreateStatusBar puts it first in Panel1's row,
  // reading it from controls_.
  auto* songInfo = new QPushButton(QStringLiteral("Change Song Info..."), panel1);
  songInfo->setObjectName(QStringLiteral("songInfoButton"));
  songInfo->setFixedWidth(139);
  controls_["songInfoButton"] = songInfo;
  CreateStatusBar(panel1);
}

// Lays out the panel as a row: the 139-wide song-info button, then the status bar frame with
// stretch 1 filling the rest. The bar holds kStatusPanelCount sunken labels. The align and design
// arrays have six entries, so that count must not exceed six.
void TMainForm::CreateStatusBar(QWidget* panel) {
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(controls_["songInfoButton"]);
  auto* bar = new QFrame(panel);
  bar->setObjectName(QStringLiteral("StatusBar"));
  controls_["StatusBar"] = bar;
  auto* panels = new QHBoxLayout(bar);
  panels->setContentsMargins(2, 0, 0, 0);
  panels->setSpacing(2);
  const Qt::Alignment align[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                 Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignRight};
  const char* design[] = {"filename", "22,050 Hz", "8-bit", "Stereo", "1:1", ""};
  // Each label takes its fixed width from kStatusPanelWidths and its horizontal alignment plus
  // vertical centring, and it is stored in statusPanels_ at its index.
  for (int i = 0; i < arl::kStatusPanelCount; ++i) {
    auto* label = new QLabel(QString::fromLatin1(design[i]), bar);
    label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    int width = arl::kStatusPanelWidths[static_cast<std::size_t>(i)];
    if (i == arl::kStatusPanelCount - 1) {
      // The duration panel holds the longest read-out a file can have, whole.
      label->setText(QString::fromStdString(arl::FormatMinSecMs(std::numeric_limits<uint32_t>::max())));
      // The label is measured while holding the read-out for the largest 32-bit value. If that
      // needs more than its design width, the width grows to the measured size plus 2. The empty
      // design text is then put back.
      width = std::max(width, label->sizeHint().width() + 2);
      label->setText(QString::fromLatin1(design[i]));
    }
    label->setFixedWidth(width);
    label->setAlignment(align[i] | Qt::AlignVCenter);
    statusPanels_[static_cast<std::size_t>(i)] = label;
    panels->addWidget(label);
  }
  // The trailing stretch keeps the panels at their fixed widths, packed to the left.
  panels->addStretch(1);
  row->addWidget(bar, 1);
}
