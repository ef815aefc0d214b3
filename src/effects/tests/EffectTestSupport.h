// Shared pieces of the effect tests: the folder of the test plug-ins, copies of them into a test's
// own program folder, and small WAV workspaces with known bytes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "EffectLibrary.h"
#include "FixtureParams.h"
#include "TestSupport.h"

namespace effecttest {

std::string FixtureFolder();
// Fixture file name of a test plug-in library ("VTFixEchoUI" → "VTFixEchoUI.so").
std::string LibraryFile(const std::string& base);
// Copies fixture libraries into `folder` (under `as` names when given).
void CopyFixture(const std::string& folder, const std::string& base, const std::string& as = "");

// A 16-bit stereo 8 kHz WAV of `frames` frames whose bytes count up; returns its sample bytes.
std::vector<uint8_t> MakeWave(const std::string& path, uint32_t frames);
// The sample bytes of a WAV file (empty when it cannot be read).
std::vector<uint8_t> WaveBytes(const std::string& path);
// Files in a folder.
std::vector<std::string> FilesIn(const std::string& folder);

// The test engine's output for some input bytes, and byte-vector pieces.
std::vector<uint8_t> Xor(std::vector<uint8_t> v);
std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, std::size_t from, std::size_t to);
std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts);

inline FixtureParams& Params(arl::TEffectLibraryInfoStruct& r) { return *static_cast<FixtureParams*>(r.params); }

// The plug-in folder of a test with the Echo fixture and its engine loaded.
struct LoadedFixture {
  arltest::TempDir folder;
  arl::TEffectLibraryList list;
  arl::TEffectLibraryInfoStruct* record = nullptr;
  LoadedFixture();
};

}  // namespace effecttest
