// libsox is not mapped by loading an engine (the editor loads every engine when it lists the
// effects): the first effect chain loads it, and the engine runs as before.
#include <gtest/gtest.h>

#include "EngineHost.h"
#include "FxTestSupport.h"
#include "TestSupport.h"

using namespace fxtest;

namespace {

bool SoxMapped() { return arltest::Mapped(ARL_SOX_SONAME); }

TEST(LazySox, EnginesLoadWithoutLibsoxAndTheFirstChainLoadsIt) {
  if (SoxMapped()) GTEST_SKIP() << "an earlier test of this process already ran a libsox effect";
  for (const char* engine : {"VTECH32.so", "VTEQ32.so", "VTCHR32.so", "VTFLG32.so"}) {
    arl::fx::EngineLibrary lib;
    ASSERT_TRUE(lib.Open(PluginFolder() + engine)) << engine;
    EXPECT_FALSE(SoxMapped()) << engine;
  }
  arltest::TempDir dir;
  WriteWav(dir.file("in.wav"), Sine(44100, 16, 2, 0.5, 440, 0.3));
  Block params(32);
  ASSERT_EQ(RunEffect("VTECH32.so", params, dir.file("in.wav"), dir.file("out.wav")), 0);
  EXPECT_TRUE(SoxMapped());
  EXPECT_GE(ReadWav(dir.file("out.wav")).frames(), ReadWav(dir.file("in.wav")).frames());
}

}  // namespace
