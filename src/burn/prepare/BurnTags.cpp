#include "BurnTags.h"

#include <filesystem>
#include <mutex>

#include "ID3v1.h"
#include "ProgramFolder.h"
#include "SharedLibrary.h"
#include "VTWmaTags.h"

namespace arl {
namespace {

struct WmaTagsLibrary {
  std::mutex mutex;
  std::string folder;  // empty: the program's folder
  bool tried = false;
  PFN_VTWmaReadTags read = nullptr;
};

WmaTagsLibrary& WmaTags() {
  static WmaTagsLibrary library;
  return library;
}

// The reader, loaded on first use and kept for the process's life; nullptr when it is missing.
PFN_VTWmaReadTags WmaTagsReader() {
  WmaTagsLibrary& l = WmaTags();
  std::lock_guard<std::mutex> lock(l.mutex);
  if (l.tried) return l.read;
  l.tried = true;
  const std::string folder = l.folder.empty() ? ProgramFolder() : l.folder;
  if (folder.empty()) return nullptr;
  void* library = OpenSharedLibrary(std::filesystem::path(folder) / (std::string("VTWmaTags") + SharedLibrarySuffix()));
  if (library == nullptr) return nullptr;
  if (!ResolveSharedLibraryFunction(library, "VTWmaReadTags", l.read)) CloseSharedLibrary(library);
  return l.read;
}

bool ReadWmaTags(const std::string& path, TID3v2& tag) {
  const PFN_VTWmaReadTags read = WmaTagsReader();
  if (read == nullptr) return false;
  VTWmaTagTexts texts;
  if (read(path.c_str(), &texts) != 1) return false;
  if (texts.title[0] == '\0' && texts.artist[0] == '\0' && texts.album[0] == '\0') return false;
  tag.SetTitle(texts.title);
  tag.SetArtist(texts.artist);
  tag.SetAlbum(texts.album);
  return true;
}

}  // namespace

void SetWmaTagsFolder(const std::string& folder) {
  WmaTagsLibrary& l = WmaTags();
  std::lock_guard<std::mutex> lock(l.mutex);
  l.folder = folder;
  l.tried = false;
  l.read = nullptr;
}

bool ReadEntryTags(const std::string& path, BurnFileKind kind, TID3v2& tag) {
  tag.Reset();
  switch (kind) {
    case BurnFileKind::Wav:
      return ReadId3Chunk(path, tag) == 0;
    case BurnFileKind::Mp3: {
      if (tag.ReadFromFile(path) && tag.Exists) return true;
      TID3v1 v1;
      if (!v1.ReadFromFile(path) || !v1.Exists) return false;
      tag = Id3v2FromId3v1(v1);
      return true;
    }
    case BurnFileKind::Wma:
      return ReadWmaTags(path, tag);
  }
  return false;
}

void CarryEntryTags(const std::string& source, BurnFileKind kind, const std::string& prepared) {
  TID3v2 tag;
  if (ReadEntryTags(prepared, BurnFileKind::Wav, tag)) return;
  if (!ReadEntryTags(source, kind, tag)) return;
  (void)WriteId3Chunk(prepared, BuildId3ChunkData(tag));
}

}  // namespace arl
