/*
 * Holds the editor's control states as a static map from state number to an ordered list of steps,
 * and applies a row to a ControlStateTarget one step at a time. Small builder functions make the
 * steps. An ApplyState step pulls in another row at that point, so state 2 starts from state 1,
 * and states 7 and 12 start from state 3. An unknown number gives a shared empty row, so applying
 * it changes nothing.
 */
#include "ControlStates.h"

#include <map>

namespace arl {
namespace {

using K = ControlStepKind;

// The state field is 0 for every step except ApplyState, which alone reads it.
ControlStep Enable(std::vector<std::string> names) { return {K::Enable, std::move(names), 0}; }
ControlStep Disable(std::vector<std::string> names) { return {K::Disable, std::move(names), 0}; }
ControlStep Hide(std::vector<std::string> names) { return {K::Hide, std::move(names), 0}; }
ControlStep EnableItemsOf(std::vector<std::string> menus) { return {K::EnableItemsOf, std::move(menus), 0}; }
ControlStep DisableItemsOf(std::vector<std::string> menus) { return {K::DisableItemsOf, std::move(menus), 0}; }
ControlStep State(int n) { return {K::ApplyState, {}, n}; }

// Row 10 enables exactly these six items and row 11 disables them; no other item changes with the
// selection.
const std::vector<std::string> kSelectionItems = {"EditCutMenu", "EditCopyMenu", "EditCropMenu",
                                                  "EditCutSelectionToFileMenu", "EditCopySelectionToFileMenu",
                                                  "EditClearMenu"};

// The map is built once, on the first call, as a function-local static. Within a row, later steps
// override earlier ones for the same item: row 1 first disables every item of EditMenu and then
// enables EditInsertSilenceMenu, so that item alone stays on.
const std::map<int, std::vector<ControlStep>>& Table() {
  static const std::map<int, std::vector<ControlStep>> table = {
      {1,  // no file
       {Enable({"FileNewMenu", "FileOpenMenu"}),
        Disable({"FileSaveMenu", "FileSaveAsMenu", "FileExportMenu", "FileCloseMenu", "FileRevertMenu",
                 "BatchExportMenu"}),
        DisableItemsOf({"EditMenu"}), Enable({"EditInsertSilenceMenu"}),
        DisableItemsOf({"EffectsMenu", "EffectsPopupMenu", "ToolsMenu"}),
        Disable({"ViewZoomInMenu", "ViewZoomOutMenu", "ViewZoomToSelectionMenu", "ViewZoomToExtantsMenu"}),
        Disable({"PlayButton", "PlayFromStartButton", "SkipToEndButton", "SkipToStartButton", "StopButton",
                 "RewindButton", "FastForwardButton"}),
        Hide({"PauseButton"})}},
      {2,  // new empty file
       {State(1),
        Enable({"FileSaveMenu", "FileSaveAsMenu", "FileExportMenu", "FileCloseMenu", "EditInsertSilenceMenu",
                "RecSettingsButton", "BatchExportMenu"}),
        EnableItemsOf({"EffectsMenu", "EffectsPopupMenu", "ToolsMenu"})}},
      {3,  // file with audio
       {Disable({"FileSaveMenu", "EditUndoMenu", "EditRedoMenu"}),
        Enable({"FileCloseMenu", "FileSaveAsMenu", "FileExportMenu", "BatchExportMenu", "EditSelectAllMenu",
                "EditSelectNoneMenu", "EditMuteMenu", "EditInsertSilenceMenu", "EditTrimSilenceMenu",
                "EditChangeFormatMenu"}),
        EnableItemsOf({"ViewMenu", "EffectsMenu", "EffectsPopupMenu", "ToolsMenu"}),
        Enable({"PlayButton", "PlayFromStartButton", "SkipToStartButton", "SkipToEndButton"})}},
      {4,  // playing
       {Disable({"PlayFromStartButton", "PlayButton", "StartStopRecordingButton", "RecSettingsButton"}),
        Enable({"StopButton", "RewindButton", "FastForwardButton", "SkipToStartButton", "SkipToEndButton"}),
        Disable({"FilePreferencesMenu", "EditChangeFormatMenu", "FileExportMenu"})}},
      {5,  // playback stopped
       {Enable({"PlayButton", "PlayFromStartButton", "SkipToStartButton", "SkipToEndButton",
                "StartStopRecordingButton", "RecSettingsButton"}),
        Disable({"StopButton", "RewindButton", "FastForwardButton"}),
        Enable({"FilePreferencesMenu", "EditChangeFormatMenu", "FileExportMenu"})}},
      {6,  // recording
       {Disable({"RecSettingsButton", "FileNewMenu", "FileOpenMenu", "FileSaveMenu", "FileSaveAsMenu",
                 "FileExportMenu", "BatchExportMenu", "PlayFromStartButton", "PlayButton", "SkipToStartButton",
                 "SkipToEndButton"}),
        Enable({"StopButton"}),
        Disable({"FilePreferencesMenu", "EditChangeFormatMenu", "FileExportMenu"})}},
      {7,  // recording stopped
       {State(3),
        Enable({"RecSettingsButton", "FileNewMenu", "FileOpenMenu", "FileSaveMenu", "FileSaveAsMenu",
                "BatchExportMenu", "FileExportMenu", "PlayFromStartButton", "PlayButton", "SkipToStartButton",
                "SkipToEndButton"}),
        Disable({"StopButton"}),
        Enable({"FilePreferencesMenu", "EditChangeFormatMenu", "FileExportMenu"})}},
      {10, {Enable(kSelectionItems)}},   // selection present
      {11, {Disable(kSelectionItems)}},  // no selection
      {12,                               // file opened
       {State(3),
        Enable({"FileSaveMenu", "FileSaveAsMenu", "FileExportMenu", "FileCloseMenu", "EditInsertSilenceMenu",
                "RecSettingsButton", "BatchExportMenu"})}},
  };
  return table;
}

}  // namespace

const std::vector<ControlStep>& ControlStateRow(int n) {
  // The empty row is a static so the returned reference stays valid after the call; rows 8 and 9
  // and any unlisted number land here.
  static const std::vector<ControlStep> empty;
  const auto& table = Table();
  const auto it = table.find(n);
  return it == table.end() ? empty : it->second;
}

void ApplyControlState(int n, ControlStateTarget& target) {
  for (const ControlStep& step : ControlStateRow(n)) {
    switch (step.kind) {
      case K::Enable:
        for (const std::string& name : step.names) target.SetItemEnabled(name, true);
        break;
      case K::Disable:
        // Enable and Disable both go through SetItemEnabled; the target decides whether a name
        // means a menu item or a control.
        for (const std::string& name : step.names) target.SetItemEnabled(name, false);
        break;
      case K::Hide:
        // Hide only ever sets visible to false; no step in the table shows an item again.
        for (const std::string& name : step.names) target.SetItemVisible(name, false);
        break;
      case K::EnableItemsOf:
        // Each named menu is handed to the target whole; which entries count as its items is up to
        // the target.
        for (const std::string& menu : step.names) target.SetMenuItemsEnabled(menu, true);
        break;
      case K::DisableItemsOf:
        for (const std::string& menu : step.names) target.SetMenuItemsEnabled(menu, false);
        break;
      case K::ApplyState:
        // The other row is applied at this position, so the steps after it win: state 2 applies
        // state 1, which disables FileSaveMenu, and then enables it again. A row that names its
        // own number is skipped.
        if (step.state != n) ApplyControlState(step.state, target);
        break;
    }
  }
}

}  // namespace arl
