// The one seam every modal interaction goes through: message boxes, questions, file and folder
// choosers and the colour chooser. The program installs a host that shows real dialogs; tests
// install a ScriptedPrompts host that answers from a script and records everything shown.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace arl {

enum class PromptIcon { None, Error, Warning, Information, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry };

struct MessageBoxRequest {
  int number = 0;  // message-table number, 0 for a text that is not in the table
  std::string text;
  std::string title;
  PromptIcon icon = PromptIcon::None;
  PromptButtons buttons = PromptButtons::Ok;
  // The button that Enter presses; unset leaves the host's usual choice. Scripted and silent
  // hosts still answer an unscripted box with its first button.
  std::optional<PromptAnswer> defaultButton;
};

enum class FileDialogKind { OpenFile, OpenFiles, SaveFile, ChooseFolder };

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::OpenFile;
  std::string title;
  std::string folder;     // initial folder
  std::string fileName;   // initial file name (save)
  std::string filter;     // Qt filter text, e.g. "Wave Files (*.wav);;All Files (*)"
  std::string defaultExtension;
};

struct FileDialogAnswer {
  bool accepted = false;
  std::vector<std::string> paths;
  int filterIndex = 0;
};

class PromptHost {
 public:
  virtual ~PromptHost() = default;
  virtual PromptAnswer MessageBox(const MessageBoxRequest& request) = 0;
  virtual FileDialogAnswer FileDialog(const FileDialogRequest& request) = 0;
  // Colour as 0x00BBGGRR; nullopt when the user cancels.
  virtual std::optional<uint32_t> ChooseColor(uint32_t initial) = 0;
  // Opens a web address in the user's browser (not modal, but an outward effect tests record).
  virtual void OpenUrl(const std::string& url) { (void)url; }
};

// The host in use. Without an installed host, a silent one answers every box with its first
// (affirmative) button and every chooser with "cancelled".
PromptHost& Prompts();
// Installs `host` (not owned); nullptr restores the silent host. Returns the previous one.
PromptHost* SetPromptHost(PromptHost* host);

// A scripted host for tests: answers are taken in order; with the script exhausted a box gets
// its first button and a chooser is cancelled. Every request is recorded.
class ScriptedPrompts : public PromptHost {
 public:
  ScriptedPrompts();
  ~ScriptedPrompts() override;
  ScriptedPrompts(const ScriptedPrompts&) = delete;
  ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

  void AnswerBox(PromptAnswer answer) { boxAnswers_.push_back(answer); }
  void AnswerFiles(FileDialogAnswer answer) { fileAnswers_.push_back(std::move(answer)); }
  void AnswerColor(std::optional<uint32_t> answer) { colorAnswers_.push_back(answer); }

  PromptAnswer MessageBox(const MessageBoxRequest& request) override;
  FileDialogAnswer FileDialog(const FileDialogRequest& request) override;
  std::optional<uint32_t> ChooseColor(uint32_t initial) override;
  void OpenUrl(const std::string& url) override { urls_.push_back(url); }

  const std::vector<MessageBoxRequest>& boxes() const { return boxes_; }
  const std::vector<std::string>& urls() const { return urls_; }
  const std::vector<FileDialogRequest>& fileDialogs() const { return fileDialogs_; }
  std::vector<int> numbers() const;  // message numbers of the boxes shown, in order
  void Clear();

 private:
  PromptHost* previous_ = nullptr;
  std::deque<PromptAnswer> boxAnswers_;
  std::deque<FileDialogAnswer> fileAnswers_;
  std::deque<std::optional<uint32_t>> colorAnswers_;
  std::vector<MessageBoxRequest> boxes_;
  std::vector<FileDialogRequest> fileDialogs_;
  std::vector<std::string> urls_;
};

// The affirmative answer of a button set (Ok or Yes).
PromptAnswer FirstAnswer(PromptButtons buttons);

}  // namespace arl
