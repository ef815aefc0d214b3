/*
 * Builds and runs the burn-list panel: a three-column grid of the list's entries with the total
 * time, and buttons to audition, stop, add, remove, clear, reorder, normalise and burn. Each
 * change to list_ is followed by Rebuild, which refills the grid from the list and shows the total
 * again. Most commands first call StopAuditions, so no playback or MP3 decode is running while the
 * list changes. Key presses in the grid go through HandleKey and become posted button clicks.
 * WindowShown reads the clipping setting and checks for the WMA binding; when the binding is
 * missing it posts a message that offers the codec download.
 */
#include "BurnListPanel.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>

#include <cstring>

#include "BurnListFile.h"
#include "ErrorMessage.h"
#include "Prompt.h"
#include "SettingsStore.h"
#include "TempFiles.h"
#include "VendorPages.h"
#include "ResultCodes.h"
#include "WindowMessages.h"
#include "WmaStreamBinding.h"
#include "AudioEngine.h"
#include "Mp3Wav.h"

namespace {

// Message id that the panel posts to itself when the WMA binding is missing; event() handles it.
constexpr int kMsgWmaCodecMissing = 0x0441;
constexpr const char* kAddFailedText =
    "One or more WMA files has copy protection or Mixer is not properly installed on your machine. So Program "
    "not adding WMA files to the Burn List.";
constexpr const char* kWmaOfferText =
    "Windows Media Audio9 Codec is not available on this machine. So WMA format type will not be available. Do you "
    "want to download this component now?\rPlease make sure you are connected to the Internet before pressing the "
    "Yes button.";

// Buttons get NoFocus, so clicking one does not take focus from the grid, whose key presses
// eventFilter handles.
QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setFocusPolicy(Qt::NoFocus);
  b->resize(85, 25);
  return b;
}

QToolButton* SpeedButton(QWidget* parent, const char* name, Qt::ArrowType arrow) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setArrowType(arrow);
  b->setFocusPolicy(Qt::NoFocus);
  b->resize(22, 22);
  return b;
}

// The window's busy flag for the length of a command, cleared on every exit.
class BusyScope {
 public:
  // Sets the flag at once when set is non-empty. An empty function makes the scope do nothing,
  // both here and in the destructor.
  explicit BusyScope(const std::function<void(bool)>& set) : set_(set) {
    if (set_) set_(true);
  }
  ~BusyScope() {
    if (set_) set_(false);
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  // This is a reference, not a copy, so the function it names (the panel's busy_) must outlive the
  // scope.
  const std::function<void(bool)>& set_;
};

bool IsWma(const std::string& path) { return arl::BurnKindOf(path) == arl::BurnFileKind::Wma; }

}  // namespace

TBurnListPanel::TBurnListPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("BurnListPanel"));
  // The grid starts with one row, matching the blank row that Rebuild keeps for an empty list.
  FileListBox = new QTableWidget(1, 3, this);
  FileListBox->setObjectName(QStringLiteral("FileListBox"));
  FileListBox->setHorizontalHeaderLabels({QString(), QStringLiteral("Songs"), QStringLiteral("Time")});
  FileListBox->verticalHeader()->hide();
  FileListBox->horizontalHeader()->setMinimumSectionSize(10);
  FileListBox->setSelectionBehavior(QAbstractItemView::SelectRows);
  FileListBox->setSelectionMode(QAbstractItemView::SingleSelection);
  FileListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FileListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FileListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The filter sends grid key presses to HandleKey before the grid sees them.
  FileListBox->installEventFilter(this);
  TotalCaption = new QLabel(QStringLiteral("Total Time Required By All Tracks"), this);
  TotalCaption->setObjectName(QStringLiteral("TotalCaption"));
  TotalCaption->adjustSize();
  TotalTimeLable = new QLabel(QStringLiteral("00:00:00"), this);
  TotalTimeLable->setObjectName(QStringLiteral("TotalTimeLable"));
  TotalTimeLable->adjustSize();
  AuditionBitBtn = Button(this, "AuditionBitBtn", "&Audition");
  StopBitBtn = Button(this, "StopBitBtn", "&Stop");
  AddSongsBitBtn = Button(this, "AddSongsBitBtn", "Add");
  RemoveSongsBitBtn = Button(this, "RemoveSongsBitBtn", "Remove");
  ClearListBitBtn = Button(this, "ClearListBitBtn", "&Clear");
  BurnCDBitBtn = Button(this, "BurnCDBitBtn", "&Burn CD");
  MoveUpSpeedButton = SpeedButton(this, "MoveUpSpeedButton", Qt::UpArrow);
  MoveDownSpeedButton = SpeedButton(this, "MoveDownSpeedButton", Qt::DownArrow);
  NormalizeAllBtn = Button(this, "NormalizeAllBtn", "Normalize All");
  NormalizeAllBtn->setCheckable(true);
  NormalizeAllBtn->resize(100, 22);
  // Edit1 is only a coloured indicator for Normalize All: maroon when off, red when on.
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setReadOnly(true);
  Edit1->setFocusPolicy(Qt::NoFocus);
  Edit1->resize(12, 12);
  Edit1->setStyleSheet(QStringLiteral("background: maroon"));

  connect(AuditionBitBtn, &QPushButton::clicked, this, &TBurnListPanel::AuditionClick);
  connect(StopBitBtn, &QPushButton::clicked, this, &TBurnListPanel::StopAuditions);
  connect(AddSongsBitBtn, &QPushButton::clicked, this, &TBurnListPanel::AddSongsClick);
  connect(RemoveSongsBitBtn, &QPushButton::clicked, this, &TBurnListPanel::RemoveSongsClick);
  connect(ClearListBitBtn, &QPushButton::clicked, this, &TBurnListPanel::ClearListClick);
  connect(BurnCDBitBtn, &QPushButton::clicked, this, &TBurnListPanel::BurnClick);
  connect(MoveUpSpeedButton, &QToolButton::clicked, this, &TBurnListPanel::MoveUpClick);
  connect(MoveDownSpeedButton, &QToolButton::clicked, this, &TBurnListPanel::MoveDownClick);
  connect(NormalizeAllBtn, &QPushButton::clicked, this, &TBurnListPanel::NormalizeAllClick);
  Rebuild();
}

// Stops any playback and joins the MP3 worker before the panel's members are destroyed.
TBurnListPanel::~TBurnListPanel() { StopAuditions(); }

std::string TBurnListPanel::WorkFolder() const {
  // Trailing slashes are trimmed but a lone "/" is kept, so "/tmp//" becomes "/tmp".
  std::string folder = workFolder_ ? workFolder_() : arl::SystemTempFolder();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool TBurnListPanel::NormalizeAll() const { return NormalizeAllBtn->isChecked(); }

int TBurnListPanel::SelectedEntry() const {
  const int row = FileListBox->currentRow();
  // Returns -1 when there is no current row, and also for the blank row of an empty list, where
  // row 0 is not below Count().
  return row >= 0 && row < static_cast<int>(list_.Count()) ? row : -1;
}

void TBurnListPanel::SelectEntry(int index) { FileListBox->setCurrentCell(index, 0); }

uint32_t TBurnListPanel::DurationOf(const std::string& path, bool& ok) {
  ok = false;
  uint32_t ms = 0;
  switch (arl::BurnKindOf(path)) {
    case arl::BurnFileKind::Wma: {
      // Measuring a WMA file ends any audition first.
      StopAuditions();
      const arl::WmaStreamApi* api = nullptr;
      // A WMA file reports ok false if WindowShown marked the codec unavailable or the binding
      // fails now.
      if (!wmaAvailable_ || arl::BindWmaStream(api) != 0) return 0;
      WmaFileInfo info{};
      std::strncpy(info.path, path.c_str(), sizeof info.path - 1);
      if (api->GetFileInfo(&info) != 0) return 0;
      // The duration is clamped to UINT32_MAX before it is narrowed to 32 bits.
      ms = static_cast<uint32_t>(std::min<uint64_t>(info.duration, UINT32_MAX));
      break;
    }
    case arl::BurnFileKind::Mp3: ms = arl::mp3wav::GetLengthOfMp3File(path.c_str()); break;
    case arl::BurnFileKind::Wav: ms = arl::WavDurationMs(path); break;
  }
  // A zero length counts as failure, so AddFile refuses a file whose length reads as 0.
  ok = ms > 0;
  return ms;
}

bool TBurnListPanel::AddFile(const std::string& path, bool ripped) {
  bool ok = false;
  const uint32_t ms = DurationOf(path, ok);
  if (!ok) return false;
  list_.Add(path, ms, ripped);
  Rebuild();
  return true;
}

void TBurnListPanel::Rebuild() {
  const int selected = FileListBox->currentRow();
  const auto& entries = list_.Entries();
  // Always at least one row, so an empty list shows one blank row instead of none.
  FileListBox->setRowCount(std::max<int>(1, static_cast<int>(entries.size())));
  for (int r = 0; r < FileListBox->rowCount(); ++r) {
    const bool blank = entries.empty();
    const auto* e = blank ? nullptr : &entries[static_cast<std::size_t>(r)];
    const QString cells[3] = {blank ? QString() : QString::number(e->RowNumber),
                              blank ? QString() : QString::fromStdString(e->FilePath),
                              blank ? QString() : QString::fromStdString(e->TimeText)};
    for (int c = 0; c < 3; ++c) FileListBox->setItem(r, c, new QTableWidgetItem(cells[c]));
  }
  // The selected row is kept but clamped to the last row: row 4 of five becomes row 2 once the
  // list has three entries.
  if (selected >= 0) FileListBox->setCurrentCell(std::min(selected, FileListBox->rowCount() - 1), 0);
  ShowTotal();
}

void TBurnListPanel::ShowTotal() {
  TotalTimeLable->setText(QString::fromStdString(list_.TotalText()));
  TotalTimeLable->adjustSize();
}

void TBurnListPanel::SetTruncationGuard(bool on) {
  list_.SetTruncationGuard(on);
  Rebuild();
}

void TBurnListPanel::RemoveRippedEntries() {
  list_.RemoveRipped();
  Rebuild();
}

void TBurnListPanel::AddSongsClick() {
  StopAuditions();
  // BusyScope clears the busy flag on every return below, including a cancelled dialog.
  BusyScope busy(busy_);
  arl::FileDialogRequest request;
  request.kind = arl::FileDialogKind::OpenFiles;
  request.defaultExtension = "MP3";
  // WMA files are offered only when WindowShown bound the WMA stream.
  request.filter = wmaAvailable_ ? "Wave, MP3, WMA  files(*.wav, *.mp3, *.wma) (*.wav *.mp3 *.wma)"
                                 : "Wave, MP3 files(*.wav, *.mp3) (*.wav *.mp3)";
  const arl::FileDialogAnswer answer = arl::Prompts().FileDialog(request);
  if (!answer.accepted) return;
  bool wmaFailed = false, otherFailed = false;
  for (const std::string& path : answer.paths) {
    if (AddFile(path, false)) continue;
    (IsWma(path) ? wmaFailed : otherFailed) = true;
  }
  if (wmaFailed) arl::ShowText(kAddFailedText, arl::kAppTitle, arl::PromptIcon::None);
  if (otherFailed) arl::ShowText("Invalid File", arl::kAppTitle, arl::PromptIcon::None);
}

void TBurnListPanel::RemoveSongsClick() {
  StopAuditions();
  BusyScope busy(busy_);
  const int r = SelectedEntry();
  if (r < 0) return;
  list_.Remove(static_cast<std::size_t>(r));
  Rebuild();
}

void TBurnListPanel::ClearListClick() {
  StopAuditions();
  BusyScope busy(busy_);
  list_.Clear();
  Rebuild();
}

void TBurnListPanel::MoveUpClick() {
  StopAuditions();
  const int r = SelectedEntry();
  // When MoveUp refuses the move, neither the grid nor the selection changes.
  if (r < 0 || !list_.MoveUp(static_cast<std::size_t>(r))) return;
  Rebuild();
  // The selection follows the entry to its new row.
  SelectEntry(r - 1);
}

void TBurnListPanel::MoveDownClick() {
  StopAuditions();
  const int r = SelectedEntry();
  if (r < 0 || !list_.MoveDown(static_cast<std::size_t>(r))) return;
  Rebuild();
  SelectEntry(r + 1);
}

void TBurnListPanel::OpenListClick() {
  StopAuditions();
  arl::FileDialogRequest request;
  request.kind = arl::FileDialogKind::OpenFile;
  request.defaultExtension = arl::kBurnListExtension;
  request.filter = std::string(arl::kBurnListFilter) + " (*.blist)";
  const arl::FileDialogAnswer answer = arl::Prompts().FileDialog(request);
  if (!answer.accepted || answer.paths.empty()) return;
  // The list is cleared before the file is read, so an unreadable list file leaves the panel
  // empty.
  list_.Clear();
  Rebuild();
  std::vector<std::string> paths;
  if (arl::ReadBurnListFile(answer.paths.front(), paths) != 0) {
    arl::ShowText("Invalid File", arl::kAppTitle, arl::PromptIcon::None);
    return;
  }
  for (const std::string& p : paths) {
    // Blank lines are skipped. Each path that cannot be added shows its own message, and the
    // remaining paths still load.
    if (p.empty()) continue;
    if (!AddFile(p, false)) arl::ShowText("Invalid File", arl::kAppTitle, arl::PromptIcon::None);
  }
}

void TBurnListPanel::SaveListClick() {
  StopAuditions();
  // An empty list is never saved.
  if (list_.Empty()) return;
  arl::FileDialogRequest request;
  request.kind = arl::FileDialogKind::SaveFile;
  request.defaultExtension = arl::kBurnListExtension;
  request.filter = std::string(arl::kBurnListFilter) + " (*.blist)";
  const arl::FileDialogAnswer answer = arl::Prompts().FileDialog(request);
  if (!answer.accepted || answer.paths.empty()) return;
  if (const int code = arl::WriteBurnListFile(answer.paths.front(), list_.Paths()); code != 0)
    arl::ShowErrorMessage(code);
}

void TBurnListPanel::NormalizeAllClick() {
  StopAuditions();
  Edit1->setStyleSheet(NormalizeAll() ? QStringLiteral("background: red") : QStringLiteral("background: maroon"));
}

void TBurnListPanel::BurnClick() {
  StopAuditions();
  if (burn_) burn_();
}

void TBurnListPanel::WindowShown() {
  const arl::SettingsStore config(arl::kGroupConfiguration);
  // Only the exact text "1" turns the guard on and any other value turns it off; an absent setting
  // leaves the guard as it is.
  if (const auto clip = config.ReadString("Prevent Clipping")) SetTruncationGuard(*clip == "1");
  const arl::WmaStreamApi* api = nullptr;
  if (arl::BindWmaStream(api) != 0) {
    wmaAvailable_ = false;
    // Posted rather than shown here, so the offer appears through event() after WindowShown has
    // returned.
    QCoreApplication::postEvent(this, new arl::TArlMessage(kMsgWmaCodecMissing));
  } else {
    wmaAvailable_ = true;
  }
}

bool TBurnListPanel::event(QEvent* e) {
  if (e->type() == arl::MessageEventType(kMsgWmaCodecMissing)) {
    // Yes opens the vendor page for the codec, and either answer consumes the message.
    if (arl::ShowText(kWmaOfferText, "Codec Not Found", arl::PromptIcon::Information, arl::PromptButtons::YesNo) ==
        arl::PromptAnswer::Yes)
      arl::OpenVendorPage(arl::VendorPage::WmaCodec);
    return true;
  }
  return QWidget::event(e);
}

bool TBurnListPanel::eventFilter(QObject* watched, QEvent* e) {
  // The grid would take letters for its own search: the window's keys come first.
  if (watched == FileListBox && e->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(e);
    // Only Shift, Control and Alt are kept, so a keypad or other flag does not stop HandleKey from
    // matching.
    if (HandleKey(key->key(), key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
      return true;
  }
  return QWidget::eventFilter(watched, e);
}

void TBurnListPanel::ClickLater(QPushButton* button) {
  // A press and release posted to the button, as a click of the mouse would.
  const QPointF at(button->width() / 2.0, button->height() / 2.0);
  const QPointF global = button->mapToGlobal(at);
  // Posting rather than sending makes the click happen after the key event has returned, through
  // the button's own mouse handling.
  QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                      Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));
}

bool TBurnListPanel::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
  QPushButton* target = nullptr;
  // Control+B is the only modified key. Any other modifier with a key returns false, and the grid
  // gets the key.
  if (modifiers == Qt::ControlModifier && key == Qt::Key_B) target = BurnCDBitBtn;
  if (modifiers == Qt::NoModifier) {
    switch (key) {
      case Qt::Key_Insert: target = AddSongsBitBtn; break;
      case Qt::Key_Delete: target = RemoveSongsBitBtn; break;
      case Qt::Key_C: target = ClearListBitBtn; break;
      case Qt::Key_A: target = AuditionBitBtn; break;
      case Qt::Key_S: target = StopBitBtn; break;
      default: break;
    }
  }
  if (target == nullptr) return false;
  ClickLater(target);
  return true;
}

void TBurnListPanel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int w = width(), h = height();
  const int buttonH = AuditionBitBtn->height(), buttonW = AuditionBitBtn->width();
  // The grid starts below the reorder buttons, with a 6-pixel gap.
  const int top = MoveUpSpeedButton->height() + 6;
  MoveUpSpeedButton->move(10, 2);
  MoveDownSpeedButton->move(10 + MoveUpSpeedButton->width() + 4, 2);
  NormalizeAllBtn->move(w - 10 - NormalizeAllBtn->width(), 2);
  Edit1->move(NormalizeAllBtn->x() - Edit1->width() - 6, 2 + (NormalizeAllBtn->height() - Edit1->height()) / 2);
  const int gridW = w - 20;
  // The height is what remains after the buttons, the total label and the margins, but never below
  // 40.
  FileListBox->setGeometry(10, top, gridW, std::max(40, h - top - buttonH - TotalTimeLable->height() - 20));
  FileListBox->setColumnWidth(0, 20);
  // The name column takes the rest: the grid width less the 20- and 90-pixel columns, the scroll
  // bar and 4 pixels, with a minimum of 20.
  FileListBox->setColumnWidth(1, std::max(20, gridW - 20 - 90 - FileListBox->verticalScrollBar()->sizeHint().width() - 4));
  FileListBox->setColumnWidth(2, 90);
  const int labelTop = FileListBox->geometry().bottom() + 5;
  TotalTimeLable->move(w - TotalTimeLable->width() - 40, labelTop);
  TotalCaption->move(TotalTimeLable->x() - TotalCaption->width() - 10, labelTop);
  // The six buttons are spread across the grid width. With w 600 and 85-pixel buttons, gridW 580
  // leaves 70, giving a gap of 14, and the last button ends at 590, 10 pixels from the edge.
  const int gap = (gridW - 6 * buttonW) / 5;
  int left = 10;
  for (QPushButton* b : {AuditionBitBtn, StopBitBtn, AddSongsBitBtn, RemoveSongsBitBtn, ClearListBitBtn, BurnCDBitBtn}) {
    b->move(left, h - buttonH - 10);
    left += buttonW + gap;
  }
}
