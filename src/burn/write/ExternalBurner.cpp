/*
 * Runs the configured external burner. The program path comes from settings and must name an
 * executable file. The prepared files become an escaped playlist written beside a reserved
 * temporary name, and the program is started on it and waited for in a local event loop.
 */
#include "ExternalBurner.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <fstream>

#include "BurnWriting.h"
#include "SettingsStore.h"
#include "TempFiles.h"

namespace arl {

std::string ExternalBurnerProgram() {
  const std::string program = SettingsStore(kGroupConfiguration).ReadString(kExternalBurnerSetting, "");
  const QFileInfo info(QString::fromStdString(program));
  return !program.empty() && info.isFile() && info.isExecutable() ? program : std::string();
}

std::string PlaylistText(const std::vector<std::string>& files) {
  std::string text;
  for (const std::string& file : files) {
    std::string escaped;
    for (const char c : file) {
      switch (c) {
        case '&': escaped += "&amp;"; break;
        case '"': escaped += "&quot;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += c;
      }
    }
    // For example, the path a&b.wav becomes the line <Ref href = "a&amp;b.wav"/>.
    text += "<Ref href = \"" + escaped + "\"/>\n";
  }
  return text;
}

int RunExternalBurner(const std::string& program, const std::vector<std::string>& files, const std::string& folder) {
  if (program.empty()) return kMsgNoExternalBurner;
  const std::string temp = CreateTempFile(folder, kTempPrefixBurn);
  if (temp.empty()) return kMsgPlaylistNotWritten;
  // The reserved ".tmp" name keeps the playlist's name unique until the playlist is gone.
  const std::string playlist = SwapExtension(temp, "asx");
  // The cleanup runs on every return below, including a failed write, and removes both the
  // playlist and the reserved temporary file.
  struct Cleanup {
    const std::string& a;
    const std::string& b;
    ~Cleanup() {
      std::remove(a.c_str());
      std::remove(b.c_str());
    }
  } cleanup{playlist, temp};
  {
    std::ofstream out(playlist, std::ios::binary | std::ios::trunc);
    out << PlaylistText(files);
    out.close();
    if (!out) return kMsgPlaylistNotWritten;
  }
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  QEventLoop loop;
  bool failedToStart = false;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  // Only FailedToStart ends the wait from here; for other errors the loop waits for finished.
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) {
      failedToStart = true;
      loop.quit();
    }
  });
  process.start(QString::fromStdString(program), {QString::fromStdString(playlist)});
  // The flag is checked because the failure may already have been reported during start(). The
  // program's exit code is never examined, so any run that started returns 0.
  if (!failedToStart) loop.exec(QEventLoop::ExcludeUserInputEvents);
  return failedToStart ? kMsgBurnerNotStarted : 0;
}

}  // namespace arl
