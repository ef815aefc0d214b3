/*
 * Answers every prompt without showing anything and appends a one-line record of it to the log
 * file given at construction. Message boxes get FirstAnswer's answer for their buttons, the file
 * dialog gets an empty answer, and the colour chooser gets no colour.
 */
#include "RecordingPromptHost.h"

#include <QFile>
#include <QString>

namespace arl {
namespace {

// Backslashes are doubled as well as CR, LF and tab being escaped, so a record never breaks across
// lines and the only raw tab in a box line is the one between title and text.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

const char* IconName(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::Error: return "error";
    case PromptIcon::Warning: return "warning";
    case PromptIcon::Information: return "information";
    case PromptIcon::Question: return "question";
    case PromptIcon::None: break;
  }
  return "none";
}

const char* ButtonsName(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::OkCancel: return "okcancel";
    case PromptButtons::YesNo: return "yesno";
    case PromptButtons::YesNoCancel: return "yesnocancel";
    case PromptButtons::RetryCancel: return "retrycancel";
    case PromptButtons::Ok: break;
  }
  return "ok";
}

}  // namespace

RecordingPromptHost::RecordingPromptHost(std::string logPath) : path_(std::move(logPath)) {}

// Opens, writes and closes the file for each line, so every record is in the file before the
// prompt returns; a file that cannot be opened drops the line silently.
void RecordingPromptHost::Append(const std::string& line) {
  QFile file(QString::fromStdString(path_));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  file.write(line.data(), static_cast<qint64>(line.size()));
  file.write("\n", 1);
}

PromptAnswer RecordingPromptHost::MessageBox(const MessageBoxRequest& request) {
  Append("box " + std::to_string(request.number) + " " + IconName(request.icon) + " " + ButtonsName(request.buttons) +
         " " + Escaped(request.title) + "\t" + Escaped(request.text));
  return FirstAnswer(request.buttons);
}

FileDialogAnswer RecordingPromptHost::FileDialog(const FileDialogRequest& request) {
  Append("file " + Escaped(request.title));
  return {};
}

std::optional<uint32_t> RecordingPromptHost::ChooseColor(uint32_t initial) {
  Append("color " + std::to_string(initial));
  return std::nullopt;
}

}  // namespace arl
