// Runs one audio-engine edit operation (cut, copy, paste, clear, crop, ...) under the modal
// progress dialog with Cancel, and shows its error. Used by the editing and transport parts.
#pragma once

#include <QString>

#include <functional>

#include "AudioEngine.h"

class QWidget;

namespace arl::editor {

// `operation` starts the engine's job on the handle it is given; 0, or the code shown.
int RunEngineEdit(QWidget* owner, const std::function<int(arl::engine::EditHandle*)>& operation,
                  const QString& caption);

}  // namespace arl::editor
