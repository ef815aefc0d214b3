/*
 * Loads effect plug-ins, each a pair of libraries: a user-interface library found by its file name
 * and the engine library that it names, and keeps them in a list that owns them.
 * LoadEffectLibraries walks a folder, filters names with the case-insensitive wildcard match and
 * hands each file to LoadEffectLibrary. That function fills a fresh record through LoadInto and
 * appends it only on success, unloading a failed record at once. Unloading closes both libraries,
 * frees the parameter block and resets the record to its defaults; Clear does this for every
 * record.
 */
#include "EffectLibrary.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "ProgramFolder.h"
#include "SharedLibrary.h"

namespace arl {

namespace fs = std::filesystem;

// Records start with key 0, so a 0 key would match any record not yet on the menu; CommonMenuClick
// skips the search for 0.
TEffectLibraryInfoStruct* TEffectLibraryList::FindByMenuKey(std::uintptr_t key) const {
  for (const auto& r : items_) {
    if (r->menuKey == key) return r.get();
  }
  return nullptr;
}

TEffectLibraryInfoStruct* TEffectLibraryList::FindByName(const std::string& part) const {
  for (const auto& r : items_) {
    // An empty `part` is found at position 0 of every name, so it returns the first record.
    if (std::string(r->effectName).find(part) != std::string::npos) return r.get();
  }
  return nullptr;
}

void TEffectLibraryList::Append(std::unique_ptr<TEffectLibraryInfoStruct> record) {
  // The index is taken before the push, so the first record gets 1; records are never removed
  // singly, so indices stay in step with positions.
  record->index = static_cast<int32_t>(items_.size()) + 1;
  items_.push_back(std::move(record));
}

void TEffectLibraryList::Clear() {
  // The destructor calls Clear, so every library and parameter block is released before its record
  // is destroyed.
  for (auto& r : items_) UnloadEffectLibrary(*r);
  items_.clear();
}

// Greedy match that remembers only the last '*': on a mismatch it retries just after that star,
// letting it swallow one more name character. With "VT*UI*" and "vtxui...", 'U' fails against 'x',
// so the star takes 'x' and matching goes on at 'u'. An empty name matches only an empty or
// all-star pattern.
bool WildcardMatchNoCase(const std::string& pattern, const std::string& name) {
  auto up = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
  std::size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && up(pattern[p]) == up(name[n])) {
      ++p;
      ++n;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool IsEffectLibraryFileName(const std::string& fileName) {
  return WildcardMatchNoCase(std::string("VT*UI*") + SharedLibrarySuffix(), fileName);
}

namespace {
// An empty string means no override, so setting "" goes back to the program folder.
std::string& FolderOverride() {
  static std::string folder;
  return folder;
}
}  // namespace

std::string EffectPluginFolder() { return FolderOverride().empty() ? ProgramFolder() : FolderOverride(); }
void SetEffectPluginFolder(const std::string& folder) { FolderOverride() = folder; }

void UnloadEffectLibrary(TEffectLibraryInfoStruct& record) {
  CloseSharedLibrary(record.uiLibrary);
  CloseSharedLibrary(record.engineLibrary);
  std::free(record.params);
  // After the reset a second unload sees null handles and a null block; std::free of null does
  // nothing.
  record = TEffectLibraryInfoStruct{};
}

namespace {

// A text the plug-in wrote into a 256-byte buffer: read up to 256 characters, kept terminated.
bool TextPresent(char (&text)[ARL_FX_TEXT_SIZE]) {
  // The first character is read before the last byte is forced to '\0', so a full 256-byte text
  // without a terminator is cut to 255 characters.
  const bool present = text[0] != '\0';
  text[ARL_FX_TEXT_SIZE - 1] = '\0';
  return present;
}

// The engine is named by a bare file name; a name with a folder part could point anywhere.
bool IsBareFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find(':') == std::string::npos;
}

int LoadInto(const std::string& folder, const std::string& uiPath, TEffectLibraryInfoStruct& r) {
  r.uiLibrary = OpenSharedLibrary(uiPath);
  if (r.uiLibrary == nullptr) return kEffectLoadFailed;
  r.GetEffectInfo = SharedLibraryFunction<PFN_GetEffectInfo>(r.uiLibrary, "GetEffectInfo");
  r.ShowEffectDialog = SharedLibraryFunction<PFN_ShowEffectDialog>(r.uiLibrary, "ShowEffectDialog");
  if (r.GetEffectInfo == nullptr || r.ShowEffectDialog == nullptr) return kEffectLoadFailed;

  // The call fills the four texts and the parameter-block size; its own non-zero code is returned
  // unchanged.
  const int32_t info = r.GetEffectInfo(r.effectName, r.secondText, r.thirdText, r.engineLibraryName, &r.paramsSize);
  if (info != 0) return info;
  // Checked in this order; every text must be there and the block must have a size.
  const bool texts = TextPresent(r.effectName) && TextPresent(r.secondText) && TextPresent(r.thirdText) &&
                     TextPresent(r.engineLibraryName);
  if (!texts || r.paramsSize == 0) return kEffectLoadBadInfo;

  // Copied only after the texts were terminated, so the copy stops inside the buffer.
  const std::string engineName = r.engineLibraryName;
  if (!IsBareFileName(engineName)) return kEffectLoadFailed;
  const fs::path enginePath = fs::path(folder) / engineName;
  std::error_code ec;
  // An error from the file-system check counts as "not a file" and refuses the engine.
  if (!fs::is_regular_file(enginePath, ec)) return kEffectLoadFailed;

  // One zero-filled block of `paramsSize` bytes, freed only by UnloadEffectLibrary.
  r.params = std::calloc(r.paramsSize, 1);
  if (r.params == nullptr) return kEffectLoadNoMemory;

  // Only the file checked above is loaded, by its absolute path: nothing found along the
  // library search path can stand in for it.
  r.engineLibrary = OpenSharedLibrary(fs::absolute(enginePath, ec).string());
  if (r.engineLibrary == nullptr) return kEffectLoadFailed;
  r.SetEffectParams = SharedLibraryFunction<PFN_SetEffectParams>(r.engineLibrary, "SetEffectParams");
  r.FreeEffectBuffers = SharedLibraryFunction<PFN_FreeEffectBuffers>(r.engineLibrary, "FreeEffectBuffers");
  r.AbortEffectProcessing =
      SharedLibraryFunction<PFN_AbortEffectProcessing>(r.engineLibrary, "AbortEffectProcessing");
  r.QueryEffectInterface =
      SharedLibraryFunction<PFN_QueryEffectInterface>(r.engineLibrary, "QueryEffectInterface");
  r.ApplyEffect = SharedLibraryFunction<PFN_ApplyEffect>(r.engineLibrary, "ApplyEffect");
  // An engine without all five entry points would fail in the middle of a run; it is not listed.
  if (r.SetEffectParams == nullptr || r.FreeEffectBuffers == nullptr || r.AbortEffectProcessing == nullptr ||
      r.QueryEffectInterface == nullptr || r.ApplyEffect == nullptr) {
    return kEffectLoadFailed;
  }
  // Set only once every step succeeded, so a stored path marks a fully loaded record.
  r.uiLibraryPath = uiPath;
  return 0;
}

}  // namespace

int LoadEffectLibrary(const std::string& folder, const std::string& uiPath, TEffectLibraryList& list) {
  std::unique_ptr<TEffectLibraryInfoStruct> record(new (std::nothrow) TEffectLibraryInfoStruct{});
  if (!record) return kEffectLoadNoMemory;
  // On failure the record may hold the UI library, the engine or the block; UnloadEffectLibrary
  // releases whatever was opened.
  const int code = LoadInto(folder, uiPath, *record);
  if (code != 0) {
    UnloadEffectLibrary(*record);
    return code;
  }
  list.Append(std::move(record));
  return 0;
}

int LoadEffectLibraries(const std::string& folder, TEffectLibraryList& list) {
  int loaded = 0;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  // A folder that cannot be opened loads nothing and reports 0.
  if (ec) return 0;
  const fs::path base = fs::absolute(folder, ec);
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    // An iteration error stops the scan; libraries loaded before it stay in the list.
    if (ec) break;
    const std::string name = it->path().filename().string();
    // The name filter runs before the file-type check, so non-matching entries cost no status
    // query.
    if (!IsEffectLibraryFileName(name)) continue;
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc)) continue;
    if (LoadEffectLibrary(base.string(), (base / name).string(), list) == 0) ++loaded;
  }
  return loaded;
}

}  // namespace arl
