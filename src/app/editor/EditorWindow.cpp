/*
 * Enables a named menu item or control through the window interface, and turns waveform-display
 * codes into shown error messages.
 */
#include "EditorWindow.h"

#include <QAction>
#include <QWidget>

#include "CodeTables.h"
#include "ErrorMessage.h"
#include "widgets/ARL32RectBtnEx.h"

void IEditorWindow::SetItem(const char* name, bool enabled) {
  // A menu item wins over a control of the same name; the button class gets its own SetEnabled
  // instead of QWidget's.
  if (QAction* item = Item(name)) item->setEnabled(enabled);
  else if (auto* button = qobject_cast<TARL32RectBtnEx*>(Control(name))) button->SetEnabled(enabled);
  else if (QWidget* control = Control(name)) control->setEnabled(enabled);
}

void arl::editor::ShowDisplayError(int code) {
  if (code == 0) return;
  const int message = arl::DisplayCodeToMessage(code);
  // A code with no mapped message is shown as itself.
  arl::ShowErrorMessage(message != 0 ? message : code);
}
