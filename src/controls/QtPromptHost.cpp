/*
 * Maps the application's prompt requests onto Qt's standard dialogs and maps the answers back.
 * Each method builds a modal dialog parented to the active window, translates the request's enums
 * through the helper switches, runs it with exec or a static getter and converts the outcome; no
 * state is kept between calls. In save mode the file dialog also keeps its default suffix in step
 * with the chosen filter through SuffixOfFilter, so a name typed without an extension gets that
 * filter's extension.
 */
#include "QtPromptHost.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QUrl>
#include <QFileDialog>
#include <QMessageBox>

namespace arl {
namespace {

// PromptIcon::None, and any value outside the listed ones, falls through to NoIcon.
QMessageBox::Icon ToIcon(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::Error: return QMessageBox::Critical;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// PromptButtons::Ok and any unlisted value give a box with a single Ok button.
QMessageBox::StandardButtons ToButtons(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case PromptButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case PromptButtons::Ok: break;
  }
  return QMessageBox::Ok;
}

QMessageBox::StandardButton ToButton(PromptAnswer answer) {
  switch (answer) {
    case PromptAnswer::Cancel: return QMessageBox::Cancel;
    case PromptAnswer::Yes: return QMessageBox::Yes;
    case PromptAnswer::No: return QMessageBox::No;
    case PromptAnswer::Retry: return QMessageBox::Retry;
    case PromptAnswer::Ok: break;
  }
  return QMessageBox::Ok;
}

// The reverse mapping: any button value not listed here, Ok included, comes back as
// PromptAnswer::Ok.
PromptAnswer FromButton(int button) {
  switch (button) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    case QMessageBox::Retry: return PromptAnswer::Retry;
    default: return PromptAnswer::Ok;
  }
}

}  // namespace

// Worked example: "Logs (*.txt *.log)" gives the pattern list "*.txt *.log", its first pattern
// "*.txt" and the suffix "txt"; "*.mp3;*.m4a" is cut at ';' to "*.mp3". "*.tar.gz" yields
// "tar.gz", which holds a '.' and so gives an empty suffix.
QString SuffixOfFilter(const QString& filter) {
  // "MP3 Files (*.mp3)" -> "mp3"; a pattern without a plain extension ("*", "*.*") gives none.
  const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
  // Without a '(' the whole filter is taken as the pattern list; the closing ')' is dropped only
  // when the filter ends with one.
  const QString patterns = open >= 0 ? filter.mid(open + 1).chopped(filter.endsWith(QLatin1Char(')')) ? 1 : 0) : filter;
  const QString first = patterns.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).section(QLatin1Char(';'), 0, 0);
  // "*" fails this test; "*.*" passes it but its suffix "*" is rejected by the character check
  // below.
  if (!first.startsWith(QStringLiteral("*."))) return {};
  const QString suffix = first.mid(2);
  for (const QChar c : suffix)
    if (!c.isLetterOrNumber()) return {};
  return suffix;
}

PromptAnswer QtPromptHost::MessageBox(const MessageBoxRequest& request) {
  QMessageBox box(ToIcon(request.icon), QString::fromStdString(request.title),
                  QString::fromStdString(request.text), ToButtons(request.buttons),
                  QApplication::activeWindow());
  // A default that is not one of the box's buttons leaves Qt's own choice.
  if (request.defaultButton) box.setDefaultButton(ToButton(*request.defaultButton));
  // exec returns the pressed standard button as an int, which FromButton turns back into a
  // PromptAnswer.
  return FromButton(box.exec());
}

FileDialogAnswer QtPromptHost::FileDialog(const FileDialogRequest& request) {
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(request.title),
                     QString::fromStdString(request.folder), QString::fromStdString(request.filter));
  switch (request.kind) {
    case FileDialogKind::OpenFile: dialog.setFileMode(QFileDialog::ExistingFile); break;
    case FileDialogKind::OpenFiles: dialog.setFileMode(QFileDialog::ExistingFiles); break;
    case FileDialogKind::SaveFile:
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      break;
    case FileDialogKind::ChooseFolder:
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly);
      break;
  }
  if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  if (request.kind == FileDialogKind::SaveFile && !request.defaultExtension.empty()) {
    // A name typed without extension takes the extension of the chosen filter (so the overwrite
    // question, too, is about the file that will be written).
    const auto follow = [&dialog](const QString& filter) {
      const QString suffix = SuffixOfFilter(filter);
      if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
    };
    // The connection is owned by the dialog, so it lives only as long as this call.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
    // Applied once up front so the filter selected at the start counts before the user picks
    // another one.
    follow(dialog.selectedNameFilter());
  }
  FileDialogAnswer answer;
  // A rejected dialog returns accepted false with no paths and the default filter index.
  if (dialog.exec() != QDialog::Accepted) return answer;
  answer.accepted = true;
  for (const QString& f : dialog.selectedFiles()) answer.paths.push_back(f.toStdString());
  const QStringList filters = dialog.nameFilters();
  // indexOf gives -1 when the selected filter is not found in the dialog's list.
  answer.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
  return answer;
}

// Colours are packed with red in the low byte, green in bits 8–15 and blue in bits 16–23, so
// 0x0000FF is pure red; the top byte is ignored on input and is zero on output.
std::optional<uint32_t> QtPromptHost::ChooseColor(uint32_t initial) {
  const QColor start(static_cast<int>(initial & 0xFF), static_cast<int>((initial >> 8) & 0xFF),
                     static_cast<int>((initial >> 16) & 0xFF));
  const QColor chosen = QColorDialog::getColor(start, QApplication::activeWindow());
  // Cancelling the colour dialog gives an invalid colour, which becomes nullopt.
  if (!chosen.isValid()) return std::nullopt;
  return static_cast<uint32_t>(chosen.red()) | (static_cast<uint32_t>(chosen.green()) << 8) |
         (static_cast<uint32_t>(chosen.blue()) << 16);
}

}  // namespace arl

// Hands the URL to the desktop's default handler; nothing is reported back to the caller.
void arl::QtPromptHost::OpenUrl(const std::string& url) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}
