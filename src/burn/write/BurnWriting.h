// Writing prepared WAV files to an audio CD, for the burn command's preparation side: the speed
// dialog, the writer choice, the writer's pre-check and the write with its progress dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace arl {

struct BurnSettings {
  int32_t speedCode = 0;
  bool truncationGuard = false;
};

// The speed dialog; `settings` holds the guard on entry and both choices on return. The guard's
// check box reports each change through `onGuardChanged` (the burn list re-times itself). False on
// Cancel.
bool ShowBurnSpeedDialog(QWidget* parent, BurnSettings& settings, const std::function<void(bool)>& onGuardChanged);

// True when the burn goes through the external burner program (no CD writer and no disc-image
// folder for the CD engine).
bool UsesExternalBurner();

// The writer's check before preparation: `rows` tracks, the files when already known (may be
// empty), the speed code. A refusal is shown; 0 ok, else the message number shown.
int PreCheckBurn(int rows, const std::vector<std::string>& files, int32_t speedCode);

// Writes the files (in disc order) and follows the writing in the progress dialog. Returns 0 when
// the disc was written (or the external burner ended), 129 when the user aborted, otherwise the
// number of the message shown.
int BurnPreparedFiles(QWidget* parent, const std::vector<std::string>& files, const BurnSettings& settings);

// The folder the external burner's playlist is written to (the work folder; the system's
// temporary folder until set).
void SetBurnWorkFolder(const std::string& folder);

// Settings: the external burner program (group "Configuration") and the vendor page offered when
// no burner exists (group "Settings").
inline constexpr const char* kExternalBurnerSetting = "External Burner";
inline constexpr const char* kCdPluginPageSetting = "CD Plug-in Page";

}  // namespace arl
