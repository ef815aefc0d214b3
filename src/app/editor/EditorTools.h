// The Edit menu's tools that change the current file without an effect plug-in: Mute, Trim
// Silence and Insert Silence (the audio engine's operations, src/tools) and Change Format (the
// format helper VTFmtHlp, loaded at run time from the program folder). Each asks for its value
// in a modal dialog, makes the new content in a temporary file behind the progress dialog, and
// hands it to the editing part's apply-result service (one undo step, redisplay, modified).
// May call: the window (IEditorWindow), TEditorDocuments, TEditorView and TEditorEditing's
// ApplyResult. Not the transport.
#pragma once

#include <QObject>

#include <string>

#include "FormatHelperLibrary.h"

class IEditorWindow;
class TEditorDocuments;
class TEditorEditing;
class TEditorView;

class TEditorTools : public QObject {
  Q_OBJECT
 public:
  TEditorTools(IEditorWindow& window, TEditorDocuments& documents, TEditorView& view, TEditorEditing& editing);

  void Mute();
  void TrimSilence();
  void InsertSilence();
  void ChangeFormat();

  // The folder VTFmtHlp is loaded from (the program folder unless set; tests).
  void SetHelperFolder(const std::string& folder) { helper_.SetFolder(folder); }

 private:
  // Mute and Trim Silence: a current file, neither playing nor recording, the workspace ready.
  bool ToolAllowed(bool needsFile) const;
  // Runs `work` (an operation of src/tools writing `output`) on a worker under the progress
  // dialog with `caption`; 0, or the message shown (129 after Cancel). A failed run leaves no
  // output.
  template <class Work>
  int RunSilenceJob(const QString& caption, const std::string& output, Work work);
  // Mute and Trim Silence: `operation` (workspace, output, range, job) over the selection, or
  // the whole file, then the commit; the caret stays, or goes to the range's start.
  template <class Operation>
  void RunOverRange(const QString& caption, bool caretToRangeStart, Operation operation);
  // Runs the started conversion `handle` under the progress dialog; 0 or the message shown.
  int RunConversion(uint32_t handle);

  IEditorWindow& window_;
  TEditorDocuments& docs_;
  TEditorView& view_;
  TEditorEditing& editing_;
  arl::editor::FormatHelperLibrary helper_;
};
