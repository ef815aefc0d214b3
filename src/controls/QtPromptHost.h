// The prompt seam's production host: real Qt message boxes, file and colour dialogs.
#pragma once

#include "Prompt.h"

namespace arl {

class QtPromptHost final : public PromptHost {
 public:
  PromptAnswer MessageBox(const MessageBoxRequest& request) override;
  FileDialogAnswer FileDialog(const FileDialogRequest& request) override;
  std::optional<uint32_t> ChooseColor(uint32_t initial) override;
  void OpenUrl(const std::string& url) override;
};

}  // namespace arl
