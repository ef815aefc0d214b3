// The prompt seam's production host: real Qt message boxes, file and colour dialogs.
#pragma once

#include <QString>

#include "Prompt.h"

namespace arl {

// The extension a file-dialog filter stands for ("MP3 Files (*.mp3)" -> "mp3"; none for "*").
QString SuffixOfFilter(const QString& filter);

class QtPromptHost final : public PromptHost {
 public:
  PromptAnswer MessageBox(const MessageBoxRequest& request) override;
  FileDialogAnswer FileDialog(const FileDialogRequest& request) override;
  std::optional<uint32_t> ChooseColor(uint32_t initial) override;
  void OpenUrl(const std::string& url) override;
};

}  // namespace arl
