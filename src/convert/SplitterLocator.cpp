/*
 * Finds the splitter program through desktop entry files in the XDG application folders.
 * LocateSplitter matches the wanted text against each folder's .desktop file names, reads the
 * entry's Exec line and splits it into words. It takes the first entry whose first word resolves
 * to an executable file. SplitterArguments then builds the final argument list from the remaining
 * words, placing the file where the entry's file field code stands.
 */
#include "SplitterLocator.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace arl {
namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::string Env(const char* name) {
  const QByteArray value = qgetenv(name);
  return value.toStdString();
}

constexpr std::streamsize kMaxEntryBytes = 256 * 1024;

// The Exec value of the desktop entry file; empty when unreadable, too large, missing or hidden.
std::string ExecOfEntry(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reading one byte past the limit tells a file of exactly 256 KiB apart from a larger one, which
  // is refused.
  std::string text(static_cast<size_t>(kMaxEntryBytes) + 1, '\0');
  in.read(text.data(), kMaxEntryBytes + 1);
  // A file that cannot be opened reads nothing, giving empty text and so an empty Exec.
  if (in.bad() || in.gcount() > kMaxEntryBytes) return {};
  text.resize(static_cast<size_t>(in.gcount()));
  return DesktopEntryExec(text);
}

// The absolute path of an executable regular file, or empty.
std::string ExecutablePath(const std::string& program) {
  if (program.empty()) return {};
  QString path = QString::fromStdString(program);
  if (!QFileInfo(path).isAbsolute()) {
    // A relative path containing a slash is refused rather than resolved against the working
    // folder. A bare name is looked up through the executable search path.
    if (program.find('/') != std::string::npos) return {};
    path = QStandardPaths::findExecutable(path);
    if (path.isEmpty()) return {};
  }
  const QFileInfo info(path);
  // Anything that is not an existing executable regular file gives empty, and LocateSplitter then
  // moves on to the next entry.
  if (!info.exists() || !info.isFile() || !info.isExecutable()) return {};
  return info.absoluteFilePath().toStdString();
}

}  // namespace

std::string DesktopEntryExec(const std::string& text) {
  std::istringstream in(text);
  std::string line, exec;
  bool inEntry = false, hidden = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // Only keys inside the [Desktop Entry] group count; any later group header ends that group.
    if (line[0] == '[') {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntry) continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    while (!value.empty() && value.front() == ' ') value.erase(value.begin());
    // A repeated Exec keeps the last value. Hidden=true drops the result even when Exec came
    // first.
    if (key == "Exec") exec = value;
    if (key == "Hidden" && value == "true") hidden = true;
  }
  return hidden ? std::string() : exec;
}

std::vector<std::string> ApplicationFolders() {
  std::vector<std::string> folders;
  std::string dataHome = Env("XDG_DATA_HOME");
  // An unset or empty variable falls back to the XDG base directory default.
  if (dataHome.empty()) dataHome = QDir::homePath().toStdString() + "/.local/share";
  folders.push_back(dataHome + "/applications");
  std::string dataDirs = Env("XDG_DATA_DIRS");
  if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
  size_t start = 0;
  // Empty pieces are skipped, so "a::b" yields a/applications and b/applications after the
  // data-home folder. The loop ends after the last piece.
  while (start <= dataDirs.size()) {
    const size_t colon = dataDirs.find(':', start);
    const std::string dir = dataDirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!dir.empty()) folders.push_back(dir + "/applications");
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return folders;
}

std::vector<std::string> SplitExecLine(const std::string& exec) {
  std::vector<std::string> args;
  std::string current;
  bool inQuotes = false, haveArg = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (inQuotes) {
      if (c == '"') {
        inQuotes = false;
      } else if (c == '\\' && i + 1 < exec.size() && std::string("\"`$\\").find(exec[i + 1]) != std::string::npos) {
        current.push_back(exec[++i]);
      } else {
        current.push_back(c);
      }
    } else if (c == '"') {
      inQuotes = true;
      haveArg = true;
    } else if (c == ' ' || c == '\t') {
      if (haveArg) args.push_back(current);
      current.clear();
      haveArg = false;
    } else {
      current.push_back(c);
      haveArg = true;
    }
  }
  // An unclosed quote makes the whole line unusable.
  if (inQuotes) return {};
  if (haveArg) args.push_back(current);
  return args;
}

SplitterProgram LocateSplitter(const std::string& displayNameText, const std::vector<std::string>& folders) {
  const std::string wanted = Upper(displayNameText);
  if (wanted.empty()) return {};
  for (const std::string& folder : folders) {
    QDir dir(QString::fromStdString(folder));
    // Names are read in name order, folder by folder, so the first match in an earlier folder
    // wins.
    const QStringList names = dir.entryList({QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& name : names) {
      // Case-insensitive substring match on the file name, not on the entry's Name key.
      if (Upper(name.toStdString()).find(wanted) == std::string::npos) continue;
      std::vector<std::string> args = SplitExecLine(ExecOfEntry(dir.filePath(name).toStdString()));
      if (args.empty()) continue;
      const std::string program = ExecutablePath(args.front());
      if (program.empty()) continue;
      args.erase(args.begin());
      return {program, args};
    }
  }
  return {};
}

std::vector<std::string> SplitterArguments(const SplitterProgram& splitter, const std::string& file) {
  std::vector<std::string> out;
  bool placed = false;
  for (const std::string& arg : splitter.arguments) {
    // Only the first file code receives the file. Later file codes are dropped, and all of them
    // are dropped when the file is empty.
    if (arg == "%f" || arg == "%F" || arg == "%u" || arg == "%U") {
      if (!file.empty() && !placed) out.push_back(file);
      placed = true;
      continue;
    }
    // Other field codes go; "%%" is a literal percent sign.
    std::string cleaned;
    for (size_t i = 0; i < arg.size(); ++i) {
      // A lone '%' at the end is kept. Any other "%x" pair drops both characters, so "--x=%i"
      // becomes "--x=".
      if (arg[i] == '%' && i + 1 < arg.size()) {
        if (arg[i + 1] == '%') cleaned.push_back('%');
        ++i;
        continue;
      }
      cleaned.push_back(arg[i]);
    }
    // An argument made only of field codes is dropped, but an argument that was empty to begin
    // with is kept.
    if (!cleaned.empty() || arg.empty()) out.push_back(cleaned);
  }
  // When Exec has no file code, the file goes at the end.
  if (!placed && !file.empty()) out.push_back(file);
  return out;
}

}  // namespace arl
