// A prompt host for process-level tests: when the environment variable ARL_PROMPT_LOG names a
// file, ARL32 installs this host instead of the real dialogs. Every box is answered with its
// first button (choosers are cancelled) and appended to the file as one line:
//   box <number> <icon> <buttons> <title>\t<text with \r and \n escaped>
#pragma once

#include <string>

#include "Prompt.h"

namespace arl {

class RecordingPromptHost final : public PromptHost {
 public:
  explicit RecordingPromptHost(std::string logPath);
  PromptAnswer MessageBox(const MessageBoxRequest& request) override;
  FileDialogAnswer FileDialog(const FileDialogRequest& request) override;
  std::optional<uint32_t> ChooseColor(uint32_t initial) override;

 private:
  void Append(const std::string& line);
  std::string path_;
};

}  // namespace arl
