// One of the program's own libraries that lives beside it and is loaded on first use rather than
// at start (so the program does not map what only one command needs), then kept for the
// process's life. Tests point it at their build folder.
#pragma once

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "SharedLibrary.h"

namespace arl {

class ProgramLibrary {
 public:
  // `baseName` without the platform's suffix; the library counts as present only when it exports
  // every one of `required`.
  ProgramLibrary(std::string baseName, std::initializer_list<const char*> required);
  ProgramLibrary(const ProgramLibrary&) = delete;
  ProgramLibrary& operator=(const ProgramLibrary&) = delete;

  // Loads the library on the first call (tried again on each call while it is missing); false
  // when it is missing or lacks a required export.
  bool Load();
  bool Loaded();
  // The exported function `name` of the loaded library (call Load first); nullptr when missing.
  template <typename F>
  F Function(const char* name) {
    std::lock_guard<std::mutex> lock(mutex_);
    return handle_ != nullptr ? SharedLibraryFunction<F>(handle_, name) : nullptr;
  }
  // The folder it is loaded from; empty (the default) is the program's folder. Unloads it.
  void SetFolder(const std::string& folder);

 private:
  std::mutex mutex_;
  std::string baseName_;
  std::vector<const char*> required_;
  std::string folder_;
  void* handle_ = nullptr;
};

}  // namespace arl
