/*
 * Looks numbered messages up in the table, fills their placeholders and hands a box request to the
 * installed prompt host. A number whose text is missing or empty shows nothing, and callers get a
 * negative answer or false instead.
 */
#include "ErrorMessage.h"

#include "MessageTable.h"
#include "ResultCodes.h"

namespace arl {

std::string MessageString(int number, const MessageArgs& args) {
  const char* text = MessageText(number);
  if (text == nullptr || *text == '\0') return {};
  // Formatting runs only when arguments are given, so a text shown without arguments keeps "%%" or
  // "%s" exactly as written.
  return args.empty() ? std::string(text) : FormatMessageText(text, args);
}

PromptAnswer AskMessage(int number, const MessageArgs& args, PromptIcon icon, PromptButtons buttons,
                        std::optional<PromptAnswer> defaultButton) {
  std::string text = MessageString(number, args);
  if (text.empty()) {
    // No box is shown; a Yes/No question answers No and any other button set answers Cancel, so
    // callers treat a message without text as declined.
    return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
  }
  MessageBoxRequest request;
  request.number = number;
  request.text = std::move(text);
  request.title = kAppTitle;
  request.icon = icon;
  request.buttons = buttons;
  request.defaultButton = defaultButton;
  return Prompts().MessageBox(request);
}

bool ShowErrorMessage(int number, const MessageArgs& args) {
  const char* text = MessageText(number);
  // This is the same emptiness check as MessageString, so false means the number has no text and
  // no box was requested.
  if (text == nullptr || *text == '\0') return false;
  AskMessage(number, args, PromptIcon::Error, PromptButtons::Ok);
  return true;
}

PromptAnswer ShowText(const std::string& text, const std::string& title, PromptIcon icon,
                      PromptButtons buttons) {
  // number stays 0, which marks a text from outside the table for hosts and for
  // ScriptedPrompts::numbers.
  MessageBoxRequest request;
  request.text = text;
  request.title = title;
  request.icon = icon;
  request.buttons = buttons;
  return Prompts().MessageBox(request);
}

}  // namespace arl
