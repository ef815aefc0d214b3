// Editing of the current file: the selection commands, Cut, Copy, Paste, Clear, Crop and the
// to-file commands through the audio engine, Undo and Redo, and the apply-result service that
// makes a finished result the file's new content.
// May call: the window (IEditorWindow), TEditorDocuments (current file, workspace, peaks, control
// state) and TEditorView (read-outs, scale, overview frame). Not the transport.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

#include "AudioEngine.h"

class IEditorWindow;
class TEditorDocuments;
class TEditorView;
struct TLoadedFilesInfoStruct;

class TEditorEditing : public QObject {
  Q_OBJECT
 public:
  TEditorEditing(IEditorWindow& window, TEditorDocuments& documents, TEditorView& view);

  // ---- commands ----
  void Cut(bool toFile);
  void Copy(bool toFile);
  void Paste();
  void Clear();
  void Crop();
  void Undo();
  void Redo();
  void SelectAll();
  void SelectNone();
  // Whether an edit may start now: a current file, neither playing nor recording.
  bool EditAllowed() const;

  // ---- the apply-result service ----
  // Makes `output` (a finished file in the work folder, in the current file's format, made from
  // its workspace: an edit, an effect run, a clean-up or silence tool, a format change) the
  // current file's new content. In order:
  //  1. the undo step and the rename: workspace → undo file, `output` → workspace; when the
  //     rename fails the undo file is put back as the workspace, message 137 is shown, `output`
  //     is deleted and the result is false with nothing else changed (177 likewise when the
  //     workspace cannot become the undo file);
  //  2. the redisplay: when `removeRange`, the display drops [from, to) (its peaks prepared with
  //     PrepareSampleRangeRemoval while the job ran) and its cache is saved in the background,
  //     else the peaks are rebuilt from the new workspace; with Zoom::Keep the zoom stays unless
  //     the whole file was shown (then the whole new file is), with Zoom::WholeFile (a result in
  //     another format, whose old zoom means nothing) the whole new file is shown; the first
  //     sample stays; the overview follows;
  //  3. the selection is cleared and the caret put at `caret` (clamped to the new length); the
  //     read-outs, time scale, overview frame, format (the record's Info and Format, read from
  //     the new workspace) and status bar follow;
  //  4. the file is marked modified (an unchanged file becomes modified; a new one stays new),
  //     Save, Revert (not for a new file) and Undo are on, the redo content is dropped and Redo
  //     off, Export off when the file became empty.
  // The caller has made the workspace editable (TEditorDocuments::EnsureEditable) and ran its
  // job; on a failed job it deletes `output` itself (and calls DropPreparedRemoval). True when
  // the result is the file's content.
  enum class Zoom { Keep, WholeFile };
  bool ApplyResult(const std::string& output, bool removeRange, uint32_t from, uint32_t to, uint32_t caret,
                   Zoom zoom = Zoom::Keep);

 private:
  // An engine operation over the selection [lo, hi) of the workspace into a new file `output`.
  using SelectionEdit = std::function<int(const std::string& workspace, uint32_t lo, uint32_t hi,
                                          arl::engine::EditHandle* handle, const std::string& output)>;
  // Runs it under the progress dialog and, when it succeeds, applies its output.
  void EditSelectionInto(const SelectionEdit& operation, const QString& caption, bool removesRange);
  int RunEngineEdit(const std::function<int(arl::engine::EditHandle*)>& operation, const QString& caption);
  // The start of every selection command, after EditAllowed: the workspace made editable (waiting
  // for its copy) and the selection, low end first; false when either is missing.
  bool EditableSelection(uint32_t& lo, uint32_t& hi);
  void AfterUndoRedo(uint64_t position);
  // Undo (true) or redo (false): swaps the workspace with the undo or redo file.
  void SwapUndoRedo(bool undo);
  void ShowNewContent(TLoadedFilesInfoStruct& record, uint32_t caret);

  // What the engine's clipboard holds since the last cut or copy (frames, bytes per frame).
  void RememberClip(uint32_t frames);
  // False (and the user told) when pasting the clipboard would make the workspace larger than
  // a WAV file can be.
  bool PasteFits();

  IEditorWindow& window_;
  TEditorDocuments& docs_;
  TEditorView& view_;
  uint64_t clipFrames_ = 0;
  uint32_t clipAlign_ = 0;
};
