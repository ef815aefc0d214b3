// The effect plug-ins the program found in its folder: one record per loaded plug-in (user-interface
// library + engine library), the scan that loads them, unloading, and the look-up by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "EffectPluginApi.h"

namespace arl {

// Internal codes of a failed load (never shown).
inline constexpr int kEffectLoadNoMemory = 257;
inline constexpr int kEffectLoadFailed = 420;
inline constexpr int kEffectLoadBadInfo = 3;

struct TEffectLibraryInfoStruct {
  int32_t index = 0;             // 1-based position in the list
  std::uintptr_t menuKey = 0;    // key of the Effects-menu item made for this plug-in
  std::string uiLibraryPath;     // full path of the user-interface library
  char engineLibraryName[ARL_FX_TEXT_SIZE] = {};
  void* uiLibrary = nullptr;
  void* engineLibrary = nullptr;
  PFN_GetEffectInfo GetEffectInfo = nullptr;
  PFN_ShowEffectDialog ShowEffectDialog = nullptr;
  PFN_SetEffectParams SetEffectParams = nullptr;
  PFN_FreeEffectBuffers FreeEffectBuffers = nullptr;
  PFN_AbortEffectProcessing AbortEffectProcessing = nullptr;
  PFN_QueryEffectInterface QueryEffectInterface = nullptr;
  PFN_ApplyEffect ApplyEffect = nullptr;
  char effectName[ARL_FX_TEXT_SIZE] = {};
  char secondText[ARL_FX_TEXT_SIZE] = {};
  char thirdText[ARL_FX_TEXT_SIZE] = {};
  std::string sourcePath;        // source file handed to SetEffectParams (kept between runs)
  void* params = nullptr;        // the plug-in's parameter block, zero-filled, lives load → unload
  uint32_t paramsSize = 0;
};

// The loaded plug-ins in load order. Owns the records, their libraries and parameter blocks.
class TEffectLibraryList {
 public:
  TEffectLibraryList() = default;
  ~TEffectLibraryList() { Clear(); }
  TEffectLibraryList(const TEffectLibraryList&) = delete;
  TEffectLibraryList& operator=(const TEffectLibraryList&) = delete;

  std::size_t Count() const { return items_.size(); }
  TEffectLibraryInfoStruct* At(std::size_t i) const { return items_[i].get(); }
  // The first record whose menu key equals `key`, nullptr when none.
  TEffectLibraryInfoStruct* FindByMenuKey(std::uintptr_t key) const;
  // The first record whose effect name contains `part` (case-sensitive), nullptr when none.
  TEffectLibraryInfoStruct* FindByName(const std::string& part) const;

  // Sets the record's index to Count() + 1 and appends it.
  void Append(std::unique_ptr<TEffectLibraryInfoStruct> record);
  // Unloads every record in list order and empties the list.
  void Clear();

 private:
  std::vector<std::unique_ptr<TEffectLibraryInfoStruct>> items_;
};

// True when `fileName` matches "VT*UI*" followed by the platform's shared-library suffix, without
// regard to case.
bool IsEffectLibraryFileName(const std::string& fileName);
// Wildcard match of `name` against `pattern` ('*' any run of characters), without regard to case.
bool WildcardMatchNoCase(const std::string& pattern, const std::string& name);

// Loads the user-interface library at `uiPath` with its engine from `folder` and appends it to
// `list`: 0, or 257 / 420 / 3, or the non-zero result of GetEffectInfo. The engine is opened only
// as `folder` + its reported file name (a bare name; anything with a path part is refused).
int LoadEffectLibrary(const std::string& folder, const std::string& uiPath, TEffectLibraryList& list);

// Loads every matching library of `folder` in the order the file system lists them; a library that
// fails to load is skipped silently. Returns the number loaded.
int LoadEffectLibraries(const std::string& folder, TEffectLibraryList& list);

// The folder plug-ins are loaded from: the program's folder, unless another was set (tests).
std::string EffectPluginFolder();
void SetEffectPluginFolder(const std::string& folder);

// Frees both libraries and the parameter block of a record and clears it.
void UnloadEffectLibrary(TEffectLibraryInfoStruct& record);

}  // namespace arl
