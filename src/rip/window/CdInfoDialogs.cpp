/*
 * Puts the CD information dialogs behind the CdInfoUi seam as Qt dialogs. Each method builds a
 * modal QDialog on the stack, runs it with exec(), and copies the edited values back only when it
 * is accepted. Every widget is parented to its dialog, so it is freed when the method returns. A
 * file-level pointer picks the UI in use: CdInfoDialogs() returns it, and SetCdInfoUi swaps it and
 * hands back the one it replaced.
 */
#include "CdInfoDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ErrorMessage.h"

namespace arl::rip {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The box is parented to the dialog, so it is deleted along with it. Its accepted and rejected
// signals end exec() with Accepted or Rejected, and each method below branches on that result.
QDialogButtonBox* OkCancel(QDialog* d) {
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
  QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
  return box;
}

class QtCdInfoUi final : public CdInfoUi {
 public:
  // Discs are added in order, so a row index is also an index into `discs`. A row reads "artist /
  // album (year)  [source]", and the year part is dropped when it is empty. For example, artist
  // "A", album "First", an empty year and source "S" give "A / First  [S]".
  int ChooseDisc(QWidget* parent, const std::vector<DiscInfo>& discs) override {
    QDialog d(parent);
    d.setObjectName(QStringLiteral("DiscChoiceDialog"));
    d.setWindowTitle(QStringLiteral("Choose the Disc"));
    auto* layout = new QVBoxLayout(&d);
    auto* list = new QListWidget(&d);
    for (const DiscInfo& disc : discs)
      list->addItem(Q(disc.artist) + QStringLiteral(" / ") + Q(disc.album) +
                    (disc.year.empty() ? QString() : QStringLiteral(" (") + Q(disc.year) + QLatin1Char(')')) +
                    QStringLiteral("  [") + Q(disc.source) + QLatin1Char(']'));
    // Selecting the first row means Ok without a click picks index 0. With no discs the current
    // row stays -1, so even an accepted dialog returns -1.
    if (list->count() > 0) list->setCurrentRow(0);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
    layout->addWidget(list);
    layout->addWidget(OkCancel(&d));
    d.resize(460, 260);
    // Cancel returns -1 whichever row is selected.
    return d.exec() == QDialog::Accepted ? list->currentRow() : -1;
  }

  // Nothing in `disc` changes unless the dialog is accepted.
  bool EditDisc(QWidget* parent, DiscInfo& disc, int tracks) override {
    QDialog d(parent);
    d.setObjectName(QStringLiteral("DiscInformationDialog"));
    d.setWindowTitle(QStringLiteral("CD Information"));
    auto* layout = new QVBoxLayout(&d);
    auto* form = new QFormLayout;
    auto* artist = new QLineEdit(Q(disc.artist), &d);
    auto* album = new QLineEdit(Q(disc.album), &d);
    auto* year = new QLineEdit(Q(disc.year), &d);
    auto* genre = new QLineEdit(Q(disc.genre), &d);
    form->addRow(QStringLiteral("Artist"), artist);
    form->addRow(QStringLiteral("Album"), album);
    form->addRow(QStringLiteral("Year"), year);
    form->addRow(QStringLiteral("Genre"), genre);
    layout->addLayout(form);
    // The table has enough rows for the larger of the track count and the known titles. For
    // example, 3 tracks and 4 titles give 4 rows, and 5 tracks and 2 titles give 5 rows, the last
    // three empty.
    const int rows = std::max<int>(tracks, static_cast<int>(disc.titles.size()));
    auto* titles = new QTableWidget(rows, 1, &d);
    titles->setHorizontalHeaderLabels({QStringLiteral("Track Title")});
    titles->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < rows; ++i)
      titles->setItem(i, 0, new QTableWidgetItem(i < static_cast<int>(disc.titles.size()) ? Q(disc.titles[static_cast<std::size_t>(i)]) : QString()));
    layout->addWidget(titles);
    layout->addWidget(OkCancel(&d));
    d.resize(460, 420);
    if (d.exec() != QDialog::Accepted) return false;
    disc.artist = artist->text().toStdString();
    disc.album = album->text().toStdString();
    disc.year = year->text().toStdString();
    disc.genre = genre->text().toStdString();
    // The titles are first reset to `rows` empty strings, so the result always has exactly one
    // entry per table row. A row with no item keeps an empty title.
    disc.titles.assign(static_cast<std::size_t>(rows), std::string());
    for (int i = 0; i < rows; ++i)
      if (QTableWidgetItem* item = titles->item(i, 0)) disc.titles[static_cast<std::size_t>(i)] = item->text().toStdString();
    return true;
  }

  bool EditOptions(QWidget* parent, LookupOptions& options) override {
    QDialog d(parent);
    d.setObjectName(QStringLiteral("CdInfoOptionsDialog"));
    d.setWindowTitle(QStringLiteral("CD Information Options"));
    auto* layout = new QVBoxLayout(&d);
    auto* list = new QListWidget(&d);
    // The list starts with the configured providers in their saved order. Either known provider
    // that is missing is added after them. For example, providers {kProviderMusicBrainz} give rows
    // kProviderMusicBrainz (checked), then kProviderCddb (unchecked).
    std::vector<std::string> order = options.providers;
    for (const char* p : {kProviderCddb, kProviderMusicBrainz})
      if (std::find(order.begin(), order.end(), p) == order.end()) order.push_back(p);
    for (const std::string& p : order) {
      auto* item = new QListWidgetItem(Q(p), list);
      const bool on = std::find(options.providers.begin(), options.providers.end(), p) != options.providers.end();
      item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    auto* up = new QPushButton(QStringLiteral("Move &Up"), &d);
    auto* down = new QPushButton(QStringLiteral("Move &Down"), &d);
    // Moves the current row by `by`. A move that would leave the list, or a list with no current
    // row, does nothing. The item is taken out and reinserted, so its check state goes with it.
    auto move = [list](int by) {
      const int row = list->currentRow();
      if (row < 0 || row + by < 0 || row + by >= list->count()) return;
      QListWidgetItem* item = list->takeItem(row);
      list->insertItem(row + by, item);
      list->setCurrentRow(row + by);
    };
    QObject::connect(up, &QPushButton::clicked, &d, [move] { move(-1); });
    QObject::connect(down, &QPushButton::clicked, &d, [move] { move(1); });
    buttons->addWidget(up);
    buttons->addWidget(down);
    layout->addLayout(buttons);
    auto* form = new QFormLayout;
    auto* cddb = new QLineEdit(Q(options.cddbUrl), &d);
    auto* mb = new QLineEdit(Q(options.musicBrainzUrl), &d);
    auto* timeout = new QSpinBox(&d);
    // The spin box counts seconds from 1 to 120, while the options hold milliseconds. The division
    // truncates: 2500 ms shows as 2 s. Values outside the range are clamped by QSpinBox, so 0 ms
    // shows as 1 s.
    timeout->setRange(1, 120);
    timeout->setValue(options.timeoutMs / 1000);
    timeout->setSuffix(QStringLiteral(" s"));
    form->addRow(QStringLiteral("CDDB server"), cddb);
    form->addRow(QStringLiteral("MusicBrainz server"), mb);
    form->addRow(QStringLiteral("Time limit"), timeout);
    layout->addLayout(form);
    layout->addWidget(OkCancel(&d));
    if (d.exec() != QDialog::Accepted) return false;
    // The providers are rebuilt from the checked rows only, in the order the list shows after any
    // moves. An unchecked provider is dropped from the vector rather than kept as disabled.
    options.providers.clear();
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->checkState() == Qt::Checked) options.providers.push_back(list->item(i)->text().toStdString());
    options.cddbUrl = cddb->text().trimmed().toStdString();
    options.musicBrainzUrl = mb->text().trimmed().toStdString();
    // Accepting writes whole seconds back, so 2500 ms becomes 2000 ms even if the spin box was
    // left untouched.
    options.timeoutMs = timeout->value() * 1000;
    return true;
  }

  void About(QWidget*) override {
    ShowText("CD information for Veltrane Auralith\r\n\r\nSources, in this order: the disc's own CD-Text, the discs you "
             "typed in, earlier look-ups, then the services chosen in CDDB Options (a CDDB server such as gnudb, "
             "and MusicBrainz).",
             "About CDDB", PromptIcon::Information);
  }
};

// The Qt implementation lives for the whole program, so g_ui always has a fallback to point at.
QtCdInfoUi g_qtUi;
CdInfoUi* g_ui = &g_qtUi;

}  // namespace

CdInfoUi& CdInfoDialogs() { return *g_ui; }

// A null argument reinstates the Qt dialogs. Returning the previous seam lets a caller put it back
// later, as the test's scripted UI does in its destructor.
CdInfoUi* SetCdInfoUi(CdInfoUi* ui) {
  CdInfoUi* previous = g_ui;
  g_ui = ui ? ui : &g_qtUi;
  return previous;
}

}  // namespace arl::rip
