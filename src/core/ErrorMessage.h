// Showing numbered messages: the text comes from the message table, placeholders are filled,
// and the box goes through the prompt seam titled with the program's name.
#pragma once

#include "MessageFormat.h"
#include "Prompt.h"

namespace arl {

// Shows message `number` with an error icon and an OK button. A number without text shows
// nothing. Returns true when a box was shown.
bool ShowErrorMessage(int number, const MessageArgs& args = {});

// Shows message `number` with the given icon and buttons and returns the answer; a number
// without text shows nothing and answers Cancel (or No for Yes/No boxes).
PromptAnswer AskMessage(int number, const MessageArgs& args, PromptIcon icon, PromptButtons buttons,
                        std::optional<PromptAnswer> defaultButton = std::nullopt);

// Shows a text that is not in the table (captions the windows quote directly).
PromptAnswer ShowText(const std::string& text, const std::string& title, PromptIcon icon,
                      PromptButtons buttons = PromptButtons::Ok);

// The formatted text of message `number`, empty when it has none.
std::string MessageString(int number, const MessageArgs& args = {});

}  // namespace arl
