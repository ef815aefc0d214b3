// The loader: which file names are plug-ins, the load steps and their failure codes, the scan of a
// folder with good and broken plug-ins, and the engine only ever taken from the plug-in's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "EffectLibrary.h"
#include "EffectTestSupport.h"
#include "SharedLibrary.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

using namespace effecttest;
namespace fs = std::filesystem;

TEST(EffectLibraryName, MatchesVtUiWithTheLibrarySuffixIgnoringCase) {
  const std::string so = arl::SharedLibrarySuffix();
  std::string upperSo = so;
  std::transform(upperSo.begin(), upperSo.end(), upperSo.begin(), ::toupper);
  const struct {
    std::string name;
    bool match;
  } cases[] = {
      {"VTEchoUI" + so, true},          {"vtechoui" + upperSo, true}, {"VTUI" + so, true},
      {"VTAmpUIExtra" + so, true},      {"VTEcho" + so, false},       {"libVTEchoUI" + so, false},
      {"VTEchoUI" + so + ".1", false},  {"VTEchoUI.txt", false},      {"XVTUI" + so, false},
  };
  for (const auto& c : cases) EXPECT_EQ(arl::IsEffectLibraryFileName(c.name), c.match) << c.name;
}

TEST(EffectLibraryLoad, EachBrokenPluginFailsWithItsCode) {
  const struct {
    const char* ui;
    int code;
  } cases[] = {
      {"VTFixNoDialogUI", arl::kEffectLoadFailed},     // an entry point missing
      {"VTFixEmptySecondUI", arl::kEffectLoadBadInfo},  // empty second text
      {"VTFixEmptyThirdUI", arl::kEffectLoadBadInfo},   // empty third text
      {"VTFixSizeZeroUI", arl::kEffectLoadBadInfo},     // parameter block size 0
      {"VTFixInfoFailUI", 5},                           // GetEffectInfo's own failure
      {"VTFixElsewhereUI", arl::kEffectLoadFailed},     // engine not in the folder
      {"VTFixPathUI", arl::kEffectLoadFailed},          // engine named with a folder part
      {"VTFixNoApplyUI", arl::kEffectLoadFailed},       // engine without ApplyEffect
      {"VTFixMissingUI", arl::kEffectLoadFailed},       // no such file
  };
  arltest::TempDir dir;
  for (const char* lib : {"VTFixEngine", "VTFixNoApplyEngine"}) CopyFixture(dir.path().string(), lib);
  for (const auto& c : cases) {
    if (std::string(c.ui) != "VTFixMissingUI") CopyFixture(dir.path().string(), c.ui);
    arl::TEffectLibraryList list;
    EXPECT_EQ(arl::LoadEffectLibrary(dir.path().string(), dir.file(LibraryFile(c.ui)), list), c.code) << c.ui;
    EXPECT_EQ(list.Count(), 0u) << c.ui;
  }
}

TEST(EffectLibraryLoad, EngineOnTheSearchPathButNotInTheFolderIsRefused) {
#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
  // The engine can be found by its bare name through the library search path of this process
  // (the sanitizer's runtime takes over dlopen and searches from its own object, so not there)...
  void* bare = dlopen(LibraryFile("VTFixElsewhereEngine").c_str(), RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(bare, nullptr);
  if (bare != nullptr) dlclose(bare);
#endif
  // ...and is there, but the plug-in folder does not hold it.
  ASSERT_TRUE(fs::exists(fs::path(FixtureFolder()) / "elsewhere" / LibraryFile("VTFixElsewhereEngine")));
  arltest::TempDir dir;
  CopyFixture(dir.path().string(), "VTFixElsewhereUI");
  arl::TEffectLibraryList list;
  EXPECT_EQ(arl::LoadEffectLibraries(dir.path().string(), list), 0);
  // Once the engine is beside it, the same plug-in loads.
  fs::copy_file(fs::path(FixtureFolder()) / "elsewhere" / LibraryFile("VTFixElsewhereEngine"),
                dir.path() / LibraryFile("VTFixElsewhereEngine"), fs::copy_options::overwrite_existing);
  EXPECT_EQ(arl::LoadEffectLibraries(dir.path().string(), list), 1);
}

TEST(EffectLibraryScan, LoadsTheGoodPluginsAndSkipsTheBrokenOnes) {
  arltest::TempDir dir;
  const std::string d = dir.path().string();
  for (const char* lib : {"VTFixEngine", "VTFixNoApplyEngine", "VTFixEchoUI", "VTFixNoDialogUI", "VTFixEmptySecondUI",
                          "VTFixEmptyThirdUI", "VTFixSizeZeroUI", "VTFixInfoFailUI", "VTFixElsewhereUI",
                          "VTFixPathUI", "VTFixNoApplyUI"}) {
    CopyFixture(d, lib);
  }
  // The fade-in plug-in under a lower-case name with an upper-case suffix, and a library that is
  // not named like a plug-in at all.
  std::string upperSo = arl::SharedLibrarySuffix();
  std::transform(upperSo.begin(), upperSo.end(), upperSo.begin(), ::toupper);
  CopyFixture(d, "VTFixFadeInUI", "vtfixfadeinui" + upperSo);
  CopyFixture(d, "VTFixEchoUI", "VTFixEcho" + std::string(arl::SharedLibrarySuffix()));

  arl::TEffectLibraryList list;
  ASSERT_EQ(arl::LoadEffectLibraries(d, list), 2);
  ASSERT_EQ(list.Count(), 2u);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    arl::TEffectLibraryInfoStruct* r = list.At(i);
    names.push_back(r->effectName);
    EXPECT_EQ(r->index, static_cast<int32_t>(i) + 1);
    EXPECT_EQ(r->paramsSize, sizeof(FixtureParams));
    EXPECT_EQ(std::string(r->engineLibraryName), LibraryFile("VTFixEngine"));
    EXPECT_EQ(fs::path(r->uiLibraryPath).parent_path(), fs::absolute(dir.path()));
    EXPECT_EQ(std::string(r->secondText), "Test effect");
    EXPECT_EQ(std::string(r->thirdText), "1.0");
    ASSERT_NE(r->params, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(r->params);
    EXPECT_TRUE(std::all_of(bytes, bytes + r->paramsSize, [](uint8_t b) { return b == 0; }));
    EXPECT_NE(r->ApplyEffect, nullptr);
    EXPECT_NE(r->ShowEffectDialog, nullptr);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Echo", "fadein"}));
  EXPECT_EQ(std::string(list.FindByName("fade")->effectName), "fadein");
  EXPECT_EQ(list.FindByName("Normalize"), nullptr);

  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
}

TEST(EffectLibraryScan, EmptyOrMissingFolderLoadsNothing) {
  arltest::TempDir dir;
  arl::TEffectLibraryList list;
  EXPECT_EQ(arl::LoadEffectLibraries(dir.path().string(), list), 0);
  EXPECT_EQ(arl::LoadEffectLibraries(dir.file("absent"), list), 0);
  EXPECT_EQ(list.Count(), 0u);
}
