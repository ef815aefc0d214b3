/*
 * Routes every prompt through one process-wide host pointer and falls back to a silent host, which
 * picks the first button and cancels every chooser. ScriptedPrompts installs itself when
 * constructed and puts back the host it replaced when destroyed, so scripted hosts nest. While
 * installed, it records each box and file dialog and answers from its queues in order, using the
 * same defaults once a queue is empty.
 */
#include "Prompt.h"

#include <atomic>

namespace arl {
namespace {

class SilentPrompts final : public PromptHost {
 public:
  PromptAnswer MessageBox(const MessageBoxRequest& request) override { return FirstAnswer(request.buttons); }
  FileDialogAnswer FileDialog(const FileDialogRequest&) override { return {}; }
  std::optional<uint32_t> ChooseColor(uint32_t) override { return std::nullopt; }
};

SilentPrompts& Silent() {
  static SilentPrompts silent;
  return silent;
}

// This is atomic so a host installed on one thread is seen by Prompts on another; the pointer owns
// nothing.
std::atomic<PromptHost*> g_host{nullptr};

}  // namespace

PromptAnswer FirstAnswer(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel:
      return PromptAnswer::Yes;
    case PromptButtons::RetryCancel:
      return PromptAnswer::Retry;
    case PromptButtons::Ok:
    case PromptButtons::OkCancel:
      break;
  }
  // Ok and OkCancel both answer Ok, the first button of each set.
  return PromptAnswer::Ok;
}

PromptHost& Prompts() {
  PromptHost* host = g_host.load();
  return host ? *host : Silent();
}

PromptHost* SetPromptHost(PromptHost* host) { return g_host.exchange(host); }

// The swap installs this host and gives back the one active before, which the destructor restores.
ScriptedPrompts::ScriptedPrompts() : previous_(SetPromptHost(this)) {}

// Each scripted host puts back only the host it replaced, so nested hosts must be destroyed in
// reverse order of construction.
ScriptedPrompts::~ScriptedPrompts() { SetPromptHost(previous_); }

PromptAnswer ScriptedPrompts::MessageBox(const MessageBoxRequest& request) {
  boxes_.push_back(request);
  // The box is recorded before the script is checked, so boxes() also lists boxes that got the
  // default answer.
  if (boxAnswers_.empty()) return FirstAnswer(request.buttons);
  const PromptAnswer answer = boxAnswers_.front();
  boxAnswers_.pop_front();
  return answer;
}

FileDialogAnswer ScriptedPrompts::FileDialog(const FileDialogRequest& request) {
  fileDialogs_.push_back(request);
  if (fileAnswers_.empty()) return {};
  FileDialogAnswer answer = std::move(fileAnswers_.front());
  fileAnswers_.pop_front();
  return answer;
}

// Colour requests are answered from the script but, unlike boxes and file dialogs, are not
// recorded.
std::optional<uint32_t> ScriptedPrompts::ChooseColor(uint32_t) {
  if (colorAnswers_.empty()) return std::nullopt;
  const auto answer = colorAnswers_.front();
  colorAnswers_.pop_front();
  return answer;
}

std::vector<int> ScriptedPrompts::numbers() const {
  std::vector<int> out;
  out.reserve(boxes_.size());
  for (const auto& b : boxes_) out.push_back(b.number);
  return out;
}

// Only the records of boxes and file dialogs are cleared; queued answers and recorded addresses
// stay.
void ScriptedPrompts::Clear() {
  boxes_.clear();
  fileDialogs_.clear();
}

}  // namespace arl
