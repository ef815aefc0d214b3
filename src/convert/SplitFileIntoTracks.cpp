/*
 * Runs the split-into-tracks command. It refuses MP3 files, locates the external splitter, offers
 * to save changes, then starts the splitter with the current file only when that file is saved.
 * Every step goes through SplitterHooks, and the caller may replace how the splitter is located
 * and started.
 */
#include "SplitFileIntoTracks.h"

#include <QProcess>
#include <QStringList>

#include <filesystem>

#include "ErrorMessage.h"
#include "ResultCodes.h"

namespace arl {

bool StartDetachedProgram(const std::string& program, const std::vector<std::string>& arguments) {
  QStringList args;
  for (const auto& a : arguments) args << QString::fromStdString(a);
  return QProcess::startDetached(QString::fromStdString(program), args);
}

void SplitFileIntoTracks(const SplitterHooks& hooks) {
  const bool hasFile = hooks.hasCurrentFile();
  // The MP3 check comes before the splitter is located, so an MP3 file never leads to the install
  // notice.
  if (hasFile && hooks.isMp3()) {
    AskMessage(kMsgSplitterNoMp3, {}, PromptIcon::Warning, PromptButtons::Ok);
    return;
  }
  const SplitterProgram splitter = hooks.locate ? hooks.locate() : LocateSplitter(kSplitterDisplayName);
  if (!splitter.found()) {
    ShowText(std::string(kSplitterDisplayName) +
                 " is not installed on this computer. Install it to split files into tracks, then try again.",
             kAppTitle, PromptIcon::Information);
    return;
  }
  // Answering No goes on without saving, so the splitter then starts without the file.
  if (hasFile && (hooks.isModified() || hooks.isNew())) {
    const std::string name = std::filesystem::path(hooks.fullPath()).filename().string();
    const PromptAnswer answer = AskMessage(kMsgFileChangedSave, {name}, PromptIcon::Warning, PromptButtons::YesNoCancel);
    if (answer == PromptAnswer::Cancel) return;
    if (answer == PromptAnswer::Yes) {
      if (hooks.stopRecording) hooks.stopRecording();
      hooks.save();
    }
  }
  // The file goes along only when it is saved as it stands.
  std::string file;
  // The state is read again after the save, so a save that did not complete still leaves the file
  // out.
  if (hasFile && !hooks.isModified() && !hooks.isNew()) file = hooks.fullPath();
  const auto arguments = SplitterArguments(splitter, file);
  if (hooks.start) {
    hooks.start(splitter.program, arguments);
  } else {
    // The start result is not used in either branch.
    StartDetachedProgram(splitter.program, arguments);
  }
}

}  // namespace arl
