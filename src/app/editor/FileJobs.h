// File work of the editor that runs on workers or juggles the workspace, undo and redo files:
// the block copy of the workspace copy and the copy-with-progress service, the safe replacement
// of a user's file, and the moves of an edit, an undo and a redo. No widgets.
#pragma once

#include <functional>
#include <string>

#include "Job.h"

namespace arl::editor {

inline constexpr unsigned kCopyBlockBytes = 65520;

// Copies `source` to `destination` in 65520-byte blocks, writing the percent into job.progress
// after each block and stopping with 129 once the job stops running. Codes: 0, 129, 148 source
// missing, 149 source cannot be opened, 150 destination cannot be created, 151 source size
// unreadable, 152 short read, 153 short write, 104 no buffer. An existing destination is
// truncated; a newly created one is deleted again on failure. Equal paths: 0 without copying.
int CopyFileBlocks(const std::string& source, const std::string& destination, Job& job);

// Writes `source` over the user's file `destination` without ever leaving a half-written file
// there: the copy goes to a new file in the destination's folder and is renamed over the
// destination only when complete. On any failure or cancel the previous file stays exactly as
// it was and the partial copy is removed. Same codes as CopyFileBlocks.
int ReplaceFileSafely(const std::string& source, const std::string& destination, Job& job);

// The last step of ReplaceFileSafely: renames the finished copy `partial` (in the destination's
// folder) over `destination`, keeping the replaced file's permissions. 0 or 153.
int ReplaceWithFinishedCopy(const std::string& partial, const std::string& destination);

// Moves a file, replacing `to` (deleted first when it exists); falls back to copy and delete
// across volumes. True on success.
bool MoveFileReplacing(const std::string& from, const std::string& to);

// Removes `path` from its folder at once and returns what gives its space back, to be run later
// (on a worker): freeing the blocks of a large file takes the file system a while. Where the
// system allows, the file is held open while its name is removed, and closing it frees it.
std::function<void()> RemoveNameNow(const std::string& path);

// Renames a non-empty file to a new name beside it and leaves an empty file under its own name;
// returns the new name for the caller to delete when it suits ("" when the file was missing or
// already empty, or could not be renamed — then it has been emptied in place). Deleting a large
// file takes the file system a while; this way nobody waits for it.
std::string SetAside(const std::string& path);

// Applies an edit's output: workspace → undo (177 on failure), output → workspace (on failure the
// undo file goes back to the workspace, 137). 0 on success. The undo file's previous content is
// set aside (see SetAside) and its new name stored in `discarded` for the caller to delete.
int CommitEditOutput(const std::string& workspace, const std::string& undo, const std::string& output,
                     std::string& discarded);
// Undo: workspace → redo (133), undo → workspace (178). Redo: workspace → undo (133), redo →
// workspace (179). 0 on success. The moved-from file is left as an empty file so the record
// keeps owning three temporary names.
int UndoFiles(const std::string& workspace, const std::string& undo, const std::string& redo);
int RedoFiles(const std::string& workspace, const std::string& undo, const std::string& redo);

// Deletes a file when it exists; nothing for "" and no error when it cannot be deleted.
void RemoveFile(const std::string& path);

// Size of a file, 0 when missing.
unsigned long long FileSizeOf(const std::string& path);
// Truncates (or creates) the file to zero length.
void MakeEmpty(const std::string& path);

}  // namespace arl::editor
