// The Rip window's panel: controls, layout, keys, showing and closing, auditions, device changes.
#include "RipPanel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "CdDrives.h"
#include "ErrorMessage.h"
#include "Mixer.h"
#include "SettingsStore.h"
#include "TempFiles.h"
#include "WindowMessages.h"

namespace {

constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 28;

// Makes a push button with an object name and a fixed size of kButtonWidth by kButtonHeight; its
// position is left at the origin until resizeEvent places it. An '&' in the caption marks the
// mnemonic letter.
QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->resize(kButtonWidth, kButtonHeight);
  return b;
}

}  // namespace

// The order matters: EnumerateDrives enables or disables DownloadNowAction and AutoLookupAction,
// so BuildActions must run first. The engine must be initialised before EnumerateDrives, which
// returns at once while the engine is not ready. ReadWorkFolder comes before any listing because
// AddRow builds file paths from workFolder_.
TCDRipPanel::TCDRipPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CDRipPanel"));
  BuildControls();
  BuildActions();
  // This is a single-shot refresh that WindowShown starts and that fires 100 ms later. It is
  // skipped while a rip or a listing is running, so it never interrupts either.
  CDRefreshTimer.setSingleShot(true);
  CDRefreshTimer.setInterval(100);
  connect(&CDRefreshTimer, &QTimer::timeout, this, [this] {
    if (!ripping_ && !listing_) RefreshList();
  });
  // This timer repeats every 100 ms and calls PollLookup for as long as it is running.
  lookupTimer_.setInterval(100);
  connect(&lookupTimer_, &QTimer::timeout, this, &TCDRipPanel::PollLookup);
  ReadWorkFolder();
  // Digital ripping is selected at creation; the record source belongs to analog ripping.
  DigitalRadio->setChecked(true);
  RecSourceComboBox->hide();
  RecordingSourceLabel->hide();
  // The panel is passed as the receiver of device changes, which arrive through event() as
  // kMsgDeviceChange.
  engine_.Initialize(this);
  EnumerateDrives();
}

// The lookup timer is stopped first so that PollLookup cannot run during teardown. Audition is
// stopped and the analog session released before engine_.Cleanup, because StopPlay and the session
// still use the engine.
TCDRipPanel::~TCDRipPanel() {
  lookupTimer_.stop();
  if (job_) job_->Cancel();
  job_.reset();
  retired_.clear();
  StopAudition();
  analogSession_.reset();
  // The ripping mixer posts to this panel: it stops watching before the panel goes.
  if (recordSource_.IsSetUp()) arl::rerezari::ReleaseMixer();
  engine_.Cleanup();
}

// Controls anchored to the left edge get fixed geometry here. Those anchored to the right edge or
// the bottom are only sized here and are placed by resizeEvent.
void TCDRipPanel::BuildControls() {
  auto* driveLabel = new QLabel(QStringLiteral("CD Drive "), this);
  driveLabel->setGeometry(12, 10, 60, 22);
  DriveListComboBox = new QComboBox(this);
  DriveListComboBox->setObjectName(QStringLiteral("DriveListComboBox"));
  DriveListComboBox->setGeometry(76, 8, 300, 26);
  RefreshButton = Button(this, "RefreshButton", "&Refresh");
  downloadTracksBtn = Button(this, "downloadTracksBtn", "&Lookup CD");
  ArtistLabel = new QLabel(QStringLiteral("Artist "), this);
  ArtistLabel->setGeometry(12, 44, 60, 22);
  ArtistNameEditBox = new QLineEdit(QStringLiteral("Not Available"), this);
  ArtistNameEditBox->setObjectName(QStringLiteral("ArtistNameEditBox"));
  ArtistNameEditBox->setReadOnly(true);
  ArtistNameEditBox->setGeometry(76, 42, 220, 26);
  AlbumLabel = new QLabel(QStringLiteral("Album "), this);
  AlbumLabel->resize(50, 22);
  AlbumNameEditBox = new QLineEdit(QStringLiteral("Not Available"), this);
  AlbumNameEditBox->setObjectName(QStringLiteral("AlbumNameEditBox"));
  AlbumNameEditBox->setReadOnly(true);
  AlbumNameEditBox->setGeometry(380, 42, 220, 26);
  LookupBusyLabel = new QLabel(QStringLiteral("Looking up CD information..."), this);
  LookupBusyLabel->setObjectName(QStringLiteral("LookupBusyLabel"));
  LookupBusyBar = new QProgressBar(this);
  LookupBusyBar->setObjectName(QStringLiteral("LookupBusyBar"));
  // A range of 0 to 0 makes QProgressBar show an indeterminate animation instead of a percentage.
  LookupBusyBar->setRange(0, 0);  // busy
  LookupBusyBar->setTextVisible(false);
  LookupCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  LookupCancelButton->setObjectName(QStringLiteral("LookupCancelButton"));
  connect(LookupCancelButton, &QPushButton::clicked, this, &TCDRipPanel::CancelLookup);
  // TrackListView is still null at this point, so SetBusy only hides the busy row and skips the
  // relayout; the null check in SetBusy exists for this call.
  SetBusy(false);

  TrackListView = new QTreeWidget(this);
  TrackListView->setObjectName(QStringLiteral("TrackListView"));
  TrackListView->setColumnCount(2);
  TrackListView->setHeaderLabels({QStringLiteral("Track File Name"), QStringLiteral("Track Time")});
  TrackListView->headerItem()->setTextAlignment(1, Qt::AlignCenter);
  TrackListView->setRootIsDecorated(false);
  TrackListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  TrackListView->setAlternatingRowColors(false);
  TrackListView->setStyleSheet(QStringLiteral("QTreeView::item { border-bottom: 1px solid #c0c0c0; border-right: 1px solid #c0c0c0; }"));
  TrackListView->header()->setStretchLastSection(false);
  // These widths are only initial values. resizeEvent keeps column 1 at 110 and gives column 0 the
  // rest of the viewport.
  TrackListView->setColumnWidth(0, 455);
  TrackListView->setColumnWidth(1, 110);
  TrackListView->move(12, 76);

  AuditionBitBtn = Button(this, "AuditionBitBtn", "&Audition");
  StopBitBtn = Button(this, "StopBitBtn", "&Stop");
  RipToEditButton = Button(this, "RipToEditButton", "Rip to &Edit");
  RipToBurnButton = Button(this, "RipToBurnButton", "Rip to &Burn");
  RippingMethod = new QGroupBox(QStringLiteral("Ripping Method"), this);
  RippingMethod->setObjectName(QStringLiteral("RippingMethod"));
  RippingMethod->resize(220, 48);
  auto* methodLayout = new QHBoxLayout(RippingMethod);
  DigitalRadio = new QRadioButton(QStringLiteral("Digital"), RippingMethod);
  AnalogRadio = new QRadioButton(QStringLiteral("Analog"), RippingMethod);
  methodLayout->addWidget(DigitalRadio);
  methodLayout->addWidget(AnalogRadio);
  RecSourceComboBox = new QComboBox(this);
  RecSourceComboBox->setObjectName(QStringLiteral("RecSourceComboBox"));
  RecSourceComboBox->resize(180, 26);
  RecordingSourceLabel = new QLabel(QStringLiteral("Recording Source "), this);
  RecordingSourceLabel->setObjectName(QStringLiteral("RecordingSourceLabel"));
  RecordingSourceLabel->resize(110, 22);

  // activated fires only on a user's pick. It fires after the index has already changed, so a
  // programmatic setCurrentIndex does not refresh the list. Unlike the Refresh button, this
  // handler is not blocked by ripping_; RefreshList itself returns early while ripping.
  connect(DriveListComboBox, &QComboBox::activated, this, [this] {
    StopAudition();
    if (!listing_) RefreshList();
  });
  connect(RefreshButton, &QPushButton::clicked, this, [this] {
    if (!ripping_ && !listing_) RefreshList();
  });
  connect(downloadTracksBtn, &QPushButton::clicked, this, &TCDRipPanel::LookupNow);
  connect(AuditionBitBtn, &QPushButton::clicked, this, &TCDRipPanel::AuditionBitBtnClick);
  connect(StopBitBtn, &QPushButton::clicked, this, &TCDRipPanel::StopBitBtnClick);
  connect(RipToEditButton, &QPushButton::clicked, this, &TCDRipPanel::RipToEditButtonClick);
  connect(RipToBurnButton, &QPushButton::clicked, this, &TCDRipPanel::RipToBurnButtonClick);
  // Only DigitalRadio is connected. Choosing Analog unchecks Digital and emits toggled(false), so
  // this one handler covers both buttons: "0" means digital and "1" means analog, the same values
  // WindowShown and WindowClosing use.
  connect(DigitalRadio, &QRadioButton::toggled, this, [this](bool digital) {
    arl::SettingsStore(arl::kGroupConfiguration).WriteString("CD Ripping Method", digital ? "0" : "1");
    AnalogChosen(!digital);
  });
  connect(RecSourceComboBox, &QComboBox::activated, this, &TCDRipPanel::RecSourceChosen);
  // The filter is installed on four widgets, but eventFilter acts only for the track list and the
  // drive list. Keys typed into the read-only edit boxes therefore pass through untouched.
  for (QWidget* w : std::initializer_list<QWidget*>{DriveListComboBox, TrackListView, ArtistNameEditBox, AlbumNameEditBox})
    w->installEventFilter(this);
  setMinimumSize(620, 461 - 36);
}

// The actions belong to the panel; the window places them in its menu. Extended information starts
// disabled, and DeviceChange disables it again whenever the disc may have changed.
void TCDRipPanel::BuildActions() {
  DownloadNowAction = new QAction(QStringLiteral("Download CD Information Now! "), this);
  DownloadNowAction->setObjectName(QStringLiteral("DownloadNowMenu"));
  AutoLookupAction = new QAction(QStringLiteral("Automatically Download CD Information"), this);
  AutoLookupAction->setObjectName(QStringLiteral("AutoLookupMenu"));
  AutoLookupAction->setCheckable(true);
  ExtendedInfoAction = new QAction(QStringLiteral("Display/Edit  Extended CD Information"), this);
  ExtendedInfoAction->setObjectName(QStringLiteral("ExtendedInfoMenu"));
  ExtendedInfoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  ExtendedInfoAction->setEnabled(false);
  OptionsAction = new QAction(QStringLiteral("CDDB &Options..."), this);
  OptionsAction->setObjectName(QStringLiteral("CddbOptionsMenu"));
  AboutAction = new QAction(QStringLiteral("About CD&DB..."), this);
  AboutAction->setObjectName(QStringLiteral("AboutCddbMenu"));
  ImageFolderAction = new QAction(QStringLiteral("Disc Image &Folder..."), this);
  ImageFolderAction->setObjectName(QStringLiteral("ImageFolderMenu"));
  connect(ImageFolderAction, &QAction::triggered, this, &TCDRipPanel::ChooseImageFolder);
  connect(DownloadNowAction, &QAction::triggered, this, &TCDRipPanel::LookupNow);
  // triggered carries the new checked state, which SetAutoLookup stores as "1" or "0" under
  // "Autolookup CDDB".
  connect(AutoLookupAction, &QAction::triggered, this, &TCDRipPanel::SetAutoLookup);
  connect(ExtendedInfoAction, &QAction::triggered, this, &TCDRipPanel::EditExtendedInformation);
  connect(OptionsAction, &QAction::triggered, this, &TCDRipPanel::ShowLookupOptions);
  connect(AboutAction, &QAction::triggered, this, &TCDRipPanel::ShowLookupAbout);
}

// Lays everything out from the current width W and height H. Example with W = 620: the Lookup
// button sits at x = 620 - 100 - 12 = 508, and Refresh at 508 - 100 - 21 = 387. SetBusy also calls
// this with a null event to move the list.
void TCDRipPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int W = width(), H = height();
  downloadTracksBtn->move(W - downloadTracksBtn->width() - 12, 8);
  RefreshButton->move(downloadTracksBtn->x() - RefreshButton->width() - 21, 8);
  AlbumNameEditBox->move(W - AlbumNameEditBox->width() - 12, 42);
  AlbumLabel->move(AlbumNameEditBox->x() - AlbumLabel->width() - 21, 44);
  LookupBusyLabel->setGeometry(12, 76, 200, 20);
  LookupBusyBar->setGeometry(214, 78, 200, 16);
  LookupCancelButton->setGeometry(424, 72, 80, 26);
  TrackListView->resize(W - 24, TrackListView->height());
  // The four bottom buttons are centred. Their total span is 4 * 100 + 3 * 21 = 463, so left = (W
  // - 463) / 2. With W = 620 this gives 78, and the buttons start at 78, 199, 320 and 441.
  const int bottom = H - AuditionBitBtn->height() - 7;
  const int a = W - 4 * kButtonWidth - 63;
  int left = a / 2;
  for (QPushButton* b : {AuditionBitBtn, StopBitBtn, RipToEditButton, RipToBurnButton}) {
    b->move(left, bottom);
    left += kButtonWidth + 21;
  }
  // The ripping method box and the record source controls sit 5 px above the button row. The track
  // list then fills the height down to that box.
  RippingMethod->move(12, bottom - RippingMethod->height() - 5);
  RecSourceComboBox->move(W - RecSourceComboBox->width() - 12, RippingMethod->y());
  RecordingSourceLabel->move(RecSourceComboBox->x() - RecordingSourceLabel->width() - 21, RecSourceComboBox->y() + 3);
  // While a lookup is busy, the busy row occupies y 72 to 98, so the list starts 28 px lower at
  // 104 instead of 76.
  const int listTop = LookupBusyLabel->isVisible() ? 104 : 76;
  TrackListView->setGeometry(12, listTop, W - 24, RippingMethod->y() - listTop - 5);
  TrackListView->setColumnWidth(1, 110);
  // The time column stays at 110 px and the name column takes the rest of the viewport, but never
  // less than 40 px.
  TrackListView->setColumnWidth(0, std::max(40, TrackListView->viewport()->width() - 110));
}

// Relays the layout directly, so the list moves up or down as the busy row appears or disappears
// without a real resize.
void TCDRipPanel::SetBusy(bool busy) {
  LookupBusyLabel->setVisible(busy);
  LookupBusyBar->setVisible(busy);
  LookupCancelButton->setVisible(busy);
  if (TrackListView) resizeEvent(nullptr);
}

// Only unmodified letters act as button shortcuts. Any Shift, Ctrl or Alt lets the key pass on, so
// combinations such as Ctrl+E still reach their action. Returns true when the key was consumed.
bool TCDRipPanel::HandleKey(QKeyEvent* event) {
  if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
  QPushButton* target = nullptr;
  switch (event->key()) {
    case Qt::Key_A: target = AuditionBitBtn; break;
    case Qt::Key_B: target = RipToBurnButton; break;
    case Qt::Key_E: target = RipToEditButton; break;
    case Qt::Key_L: target = downloadTracksBtn; break;
    case Qt::Key_R: target = RefreshButton; break;
    case Qt::Key_S: target = StopBitBtn; break;
    default: return false;
  }
  // A left-button press and release posted to the button, as a click of the mouse would be.
  const QPointF centre(target->width() / 2.0, target->height() / 2.0);
  const QPointF global = target->mapToGlobal(centre);
  QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                                      Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));
  return true;
}

void TCDRipPanel::keyPressEvent(QKeyEvent* event) {
  if (!HandleKey(event)) QWidget::keyPressEvent(event);
}

// Only key presses in the track list or the drive list are checked against the letter shortcuts;
// every other event takes the default path.
bool TCDRipPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == TrackListView || watched == DriveListComboBox))
    if (HandleKey(static_cast<QKeyEvent*>(event))) return true;
  return QWidget::eventFilter(watched, event);
}

// The application's own messages arrive as custom event types. A device change carries its code in
// wParam; a mixer change carries the control id in lParam.
bool TCDRipPanel::event(QEvent* event) {
  if (event->type() == arl::MessageEventType(arl::kMsgDeviceChange)) {
    DeviceChange(static_cast<int>(static_cast<arl::TArlMessage*>(event)->wParam()));
    return true;
  }
  if (event->type() == arl::MessageEventType(arl::kMsgRipMixerChanged)) {
    RipMixerChanged(static_cast<int>(static_cast<arl::TArlMessage*>(event)->lParam()));
    return true;
  }
  return QWidget::event(event);
}

void TCDRipPanel::DeviceChange(int code) {
  // Only these three codes are acted on; all other codes are ignored.
  if (code != 0x8000 && code != 0x0018 && code != 0x8004) return;
  // Changes are ignored while a rip or a listing is running, so the list is not rebuilt under
  // them; the Refresh button can rebuild it later.
  if (ripping_ || listing_) return;
  ArtistNameEditBox->setText(QStringLiteral("Not Available"));
  AlbumNameEditBox->setText(QStringLiteral("Not Available"));
  ExtendedInfoAction->setEnabled(false);
  // The flag makes RefreshList mark the drive's record as changed. AddRow then uses generic names
  // instead of earlier lookup titles.
  discChanged_ = true;
  // An image may have come or gone: the drive list is read again, keeping the selected drive.
  const QString selected = DriveListComboBox->currentText();
  EnumerateDrives();
  // If the previously selected drive is gone, findText returns -1. The selection then stays where
  // EnumerateDrives put it, which is the last drive.
  const int again = DriveListComboBox->findText(selected);
  if (again >= 0) DriveListComboBox->setCurrentIndex(again);
  RefreshList();
}

// Adds a trailing '/' so that AddRow can append a file name directly; for example "/tmp" becomes
// "/tmp/". An empty folder stays empty.
void TCDRipPanel::ReadWorkFolder() {
  std::string folder = workFolderSource_ ? workFolderSource_() : arl::SystemTempFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  workFolder_ = folder;
}

// The work folder is read again on every show so that a change in Preferences takes effect.
// Setting the radio buttons runs their toggled handler. The drive index is set programmatically,
// so activated is not emitted; the single-shot timer refreshes the list 100 ms later instead.
void TCDRipPanel::WindowShown() {
  ReadWorkFolder();
  arl::SettingsStore config(arl::kGroupConfiguration);
  AutoLookupAction->setChecked(config.ReadString("Autolookup CDDB", "0") == "1");
  if (config.ReadString("CD Ripping Method", "0") == "1") AnalogRadio->setChecked(true);
  else DigitalRadio->setChecked(true);
  // The range check guards against a drive list that has shrunk since RememberDrive stored the
  // index.
  if (rememberedDrive_ >= 0 && rememberedDrive_ < DriveListComboBox->count())
    DriveListComboBox->setCurrentIndex(rememberedDrive_);
  CDRefreshTimer.start();
}

void TCDRipPanel::RememberDrive() { rememberedDrive_ = DriveListComboBox->currentIndex(); }

// CloseAnalog runs first, so it can save the recording level and put the mixer's source back while
// the analog choice is still readable. Each record's Id3Blocks is emptied, but the other lookup
// data is kept.
void TCDRipPanel::WindowClosing() {
  CloseAnalog();
  arl::SettingsStore(arl::kGroupConfiguration).WriteString("CD Ripping Method", AnalogRadio->isChecked() ? "1" : "0");
  StopAudition();
  CancelLookup();
  for (TCDDBinfo& r : records_) r.Id3Blocks = {};
}

void TCDRipPanel::SetAutoLookup(bool on) {
  AutoLookupAction->setChecked(on);
  arl::SettingsStore(arl::kGroupConfiguration).WriteString("Autolookup CDDB", on ? "1" : "0");
}

// Refused while a rip or a listing is running, because both engines are restarted. The new folder
// is stored before the restart so that the engines read it when they initialise.
void TCDRipPanel::ChooseImageFolder() {
  if (ripping_ || listing_) return;
  arl::FileDialogRequest request;
  request.kind = arl::FileDialogKind::ChooseFolder;
  request.title = "Disc Image Folder";
  request.folder = arl::cd::ImageFolder();
  const arl::FileDialogAnswer answer = arl::Prompts().FileDialog(request);
  if (!answer.accepted || answer.paths.empty()) return;
  arl::SettingsStore(arl::kGroupConfiguration).WriteString(arl::cd::kImageFolderSetting, answer.paths.front());
  // The engines list the new folder's sheets and watch it from now on.
  StopAudition();
  engine_.Cleanup();
  engine_.Initialize(this);
  EnumerateDrives();
  RefreshList();
}

// StopPlay is sent to whichever drive is selected at the moment of the call.
void TCDRipPanel::StopAudition() {
  if (!auditionPlaying_) return;
  engine_.StopPlay(SelectedDrive());
  auditionPlaying_ = false;
}

// Plays the current row, or row 0 when there is none. Rows list only audio tracks, so the row is
// mapped to its engine position; for example, with a data track at position 0, row 0 plays
// position 1. Play returns 0 on success, and only then is the audition marked as playing.
void TCDRipPanel::AuditionBitBtnClick() {
  if (tracks_.empty() || !engine_.ready()) return;
  int row = TrackListView->currentItem() ? TrackListView->indexOfTopLevelItem(TrackListView->currentItem()) : 0;
  if (row < 0) row = 0;
  StopAudition();
  if (engine_.Play(SelectedDrive(), tracks_[static_cast<std::size_t>(row)].EnginePosition) == 0) auditionPlaying_ = true;
}

void TCDRipPanel::StopBitBtnClick() { StopAudition(); }

// The combo index is also the engine's drive number and the index into records_, because
// EnumerateDrives adds one item and one record per drive in the same order. It is -1 when the list
// is empty.
int TCDRipPanel::SelectedDrive() const { return DriveListComboBox->currentIndex(); }

// Returns nullptr when no drive is selected or the index has no record, so callers must check the
// result before dereferencing it.
TCDDBinfo* TCDRipPanel::Record() {
  const int d = SelectedDrive();
  return d >= 0 && d < static_cast<int>(records_.size()) ? &records_[static_cast<std::size_t>(d)] : nullptr;
}

const TCDDBinfo* TCDRipPanel::DriveRecord() const {
  const int d = SelectedDrive();
  return d >= 0 && d < static_cast<int>(records_.size()) ? &records_[static_cast<std::size_t>(d)] : nullptr;
}

void TCDRipPanel::SetRipButtons(bool enabled) {
  RipToEditButton->setEnabled(enabled);
  RipToBurnButton->setEnabled(enabled);
}
