// Widget-free pieces: parameter blocks read and written through their description, the preset
// file's failures (262–264), the entry points' answers outside a proper run, and the preview
// rendering through an engine library.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstring>
#include <thread>

#include "EngineHost.h"
#include "FxTestSupport.h"
#include "ParamLayout.h"
#include "PresetStore.h"
#include "Preview.h"
#include "TestSupport.h"

using namespace fxtest;
using arl::fx::FieldKind;

namespace {

// The layout is a function-local static, so every test reads the same description. Mode and flag
// are the fields read raw: they count even when the block's first word is zero.
const arl::fx::EffectLayout& Layout() {
  static const arl::fx::EffectLayout layout{
      "ParamsTest", "t", "t", "VTAMP32.so", 300,
      {{"mode", "Mode", FieldKind::Choice, 16, 0, 0, 2, 1, "A|B|C", 1, true},
       {"level", "Level", FieldKind::Number, 20, 0.01, 100, 100, 100},
       {"flag", "Flag", FieldKind::Flag, 38, 0, 1, 0, 1, "", 0, true},
       {"path", "Path", FieldKind::Path, 40}}};
  return layout;
}

// Offset 0 is zero here, so the block counts as unset. Level always reads its default of 100. The
// raw mode field reads its stored value minus base 1, unless that value is below the base: stored
// 0 gives the default 2, and stored 1 gives 0.
TEST(ParamLayout, UnsetBlockReadsDefaultsExceptRawFields) {
  Block block(300);
  arl::fx::Values v = arl::fx::ReadBlock(Layout(), block.data());
  EXPECT_EQ(v[0].number, 2);  // raw choice stored 0: below its base, so the default
  EXPECT_EQ(v[1].number, 100);
  EXPECT_EQ(v[2].number, 0);
  block.u32(16, 1).u16(38, 1).i32(20, 5);  // level ignored while the block is unset
  v = arl::fx::ReadBlock(Layout(), block.data());
  EXPECT_EQ(v[0].number, 0);
  EXPECT_EQ(v[1].number, 100);
  EXPECT_EQ(v[2].number, 1);
}

// Writing clamps the level of 250 to the top of its range, 100. The choice is stored as index plus
// base, and the path text comes back unchanged.
TEST(ParamLayout, WriteThenReadRoundTripsAndClamps) {
  Block block(300);
  arl::fx::Values v = arl::fx::Defaults(Layout());
  v[0].number = 1;
  v[1].number = 250;  // above the range
  v[2].number = 1;
  v[3].text = "/music/a.wav";
  arl::fx::WriteBlock(Layout(), v, block.data());
  const arl::fx::Values back = arl::fx::ReadBlock(Layout(), block.data());
  EXPECT_EQ(back[0].number, 1);
  EXPECT_EQ(back[1].number, 100);
  EXPECT_EQ(back[2].number, 1);
  EXPECT_EQ(back[3].text, "/music/a.wav");
  uint32_t stored = 0;
  // memcpy reads the stored word in host byte order without assuming the block is aligned.
  std::memcpy(&stored, static_cast<uint8_t*>(block.data()) + 16, 4);
  EXPECT_EQ(stored, 2u);  // index 1 + base 1
}

// An empty folder lists no presets and returns 0. An unknown name gives ARL_FX_PRESET_SET. Saving
// creates the store's file inside "effect-presets", which is why that folder is emptied and
// removed further down.
TEST(PresetStore, FailuresGiveTheirCodes) {
  arltest::TempDir dir;
  const QString folder = QString::fromStdString(dir.path().string());
  arl::fx::PresetStore store(Layout(), folder);
  QStringList names;
  EXPECT_EQ(store.Names(names), 0);
  EXPECT_TRUE(names.isEmpty());
  arl::fx::Values none;
  EXPECT_EQ(store.Load(QStringLiteral("none"), none), ARL_FX_PRESET_SET);
  arl::fx::Values v = arl::fx::Defaults(Layout());
  EXPECT_EQ(store.Save(QStringLiteral("one"), v), 0);
  // A preset holding a value the effect cannot take.
  {
    QFile f(store.filePath());
    ASSERT_TRUE(f.open(QIODevice::Append));
    // The leading newline starts the [bad] section on its own line. Its level of 900 is out of
    // range, so loading "bad" fails while "one" still loads equal to what was saved.
    f.write("\n[bad]\nmode=1\nlevel=900\nflag=0\npath=\n");
  }
  arl::fx::Values loaded;
  EXPECT_EQ(store.Load(QStringLiteral("one"), loaded), 0);
  EXPECT_EQ(loaded, v);
  EXPECT_EQ(store.Load(QStringLiteral("bad"), loaded), ARL_FX_PRESET_SET);
  // The presets folder's place taken by a file: nothing can be saved.
  QFile::remove(store.filePath());
  QDir(folder).rmdir(QStringLiteral("effect-presets"));
  // A plain file now occupies the folder's path, so the store cannot create its folder and Save
  // returns ARL_FX_PRESET_SAVE.
  QFile blocker(folder + QStringLiteral("/effect-presets"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_EQ(store.Save(QStringLiteral("two"), v), ARL_FX_PRESET_SAVE);
}

TEST(EngineEntryPoints, AnswersOutsideAProperRun) {
  arl::fx::EngineLibrary lib;
  ASSERT_TRUE(lib.Open(PluginFolder() + "VTECH32.so"));
  Block params(32);
  uint8_t in[16] = {}, out[16] = {};
  uint32_t inBytes = 16, outBytes = 0;
  // No SetEffectParams yet.
  EXPECT_EQ(lib.apply(in, out, &inBytes, &outBytes, params.data()), ARL_FX_INVALID_PARAM);
  // Formats no effect handles.
  const ArlWaveFormatEx f24{1, 2, 44100, 264600, 6, 24, 0};
  EXPECT_EQ(lib.setParams(params.data(), &f24, "", 0, 0, 0, ARL_FX_MAX_BLOCK), ARL_FX_INVALID_PARAM);
  const ArlWaveFormatEx surround{1, 6, 44100, 529200, 12, 16, 0};
  EXPECT_EQ(lib.setParams(params.data(), &surround, "", 0, 0, 0, ARL_FX_MAX_BLOCK), ARL_FX_INVALID_PARAM);
  int32_t flags = -1;
  EXPECT_EQ(lib.query(params.data(), &flags), 0);
  // flags starts at −1, so reading 0 proves that query wrote it.
  EXPECT_EQ(flags, 0);
  // Abort during a run: the next block answers "cancelled"; FreeEffectBuffers ends the run.
  const ArlWaveFormatEx f{1, 2, 44100, 176400, 4, 16, 0};
  ASSERT_EQ(lib.setParams(params.data(), &f, "", 0, 0, 0, ARL_FX_MAX_BLOCK), 0);
  std::vector<uint8_t> big(ARL_FX_MAX_BLOCK), result(ARL_FX_MAX_BLOCK);
  inBytes = ARL_FX_MAX_BLOCK;
  outBytes = ARL_FX_MAX_BLOCK;
  EXPECT_EQ(lib.apply(big.data(), result.data(), &inBytes, &outBytes, params.data()), 0);
  EXPECT_EQ(outBytes, ARL_FX_MAX_BLOCK);
  // Abort runs on another thread and is joined before the next apply, so it has always finished
  // before that call.
  std::thread other([&] { lib.abort(params.data()); });
  other.join();
  EXPECT_EQ(lib.apply(big.data(), result.data(), &inBytes, &outBytes, params.data()), ARL_FX_CANCELLED);
  EXPECT_EQ(lib.free(params.data()), 0);
  // After free, the engine treats the block as never set up, just as before the first setParams.
  EXPECT_EQ(lib.apply(big.data(), result.data(), &inBytes, &outBytes, params.data()), ARL_FX_INVALID_PARAM);
}

TEST(EngineEntryPoints, DrainBlocksNeverExceedTheBuffer) {
  // A 2 s echo tail of a short stereo input leaves in several full blocks, then 0 ends the run.
  arl::fx::EngineLibrary lib;
  ASSERT_TRUE(lib.Open(PluginFolder() + "VTECH32.so"));
  Block params(32);
  // The 4000 input bytes are 1000 stereo 16-bit frames, and the first apply returns them all. Each
  // later call passes no input and drains the tail.
  params.u32(0, 1).i32(4, 1000).i32(8, 500).i32(12, 2);
  const ArlWaveFormatEx f{1, 2, 44100, 176400, 4, 16, 0};
  ASSERT_EQ(lib.setParams(params.data(), &f, "", 0, 0, 0, ARL_FX_MAX_BLOCK), 0);
  std::vector<uint8_t> in(4000, 0), out(ARL_FX_MAX_BLOCK);
  uint32_t inBytes = 4000, outBytes = ARL_FX_MAX_BLOCK;
  ASSERT_EQ(lib.apply(in.data(), out.data(), &inBytes, &outBytes, params.data()), 0);
  EXPECT_EQ(outBytes, 4000u);
  uint64_t tail = 0;
  int calls = 0;
  for (;;) {
    inBytes = 0;
    ASSERT_EQ(lib.apply(nullptr, out.data(), &inBytes, &outBytes, params.data()), 0);
    ASSERT_LE(outBytes, ARL_FX_MAX_BLOCK);
    // Every drained block must hold whole frames of 4 bytes and stay within ARL_FX_MAX_BLOCK. The
    // call limit of 100 stops a drain that never returns 0.
    ASSERT_EQ(outBytes % 4, 0u);
    if (outBytes == 0) break;
    tail += outBytes;
    ASSERT_LT(++calls, 100);
  }
  // A 2 s tail at 44100 Hz with 4-byte frames is 352800 bytes. Needing more than two calls shows
  // the tail was split across full blocks.
  EXPECT_EQ(tail, 2u * 44100 * 4);
  EXPECT_GT(calls, 2);
  lib.free(params.data());
}

// The input is 3 s at 8000 Hz, so 24000 frames. Starting from frame 4000, one second of a
// selection that ends at 20000 gives 8000 frames. With these parameters the engine doubles each
// sample, and 0.2 amplitude doubled to 0.4 never clips.
TEST(Preview, RendersTheFirstSecondsOfTheSelection) {
  arltest::TempDir dir;
  const Audio in = Sine(8000, 16, 1, 3.0, 200, 0.2);
  WriteWav(dir.file("in.wav"), in);
  arl::fx::PreviewRequest request;
  request.engineFile = PluginFolder() + "VTAMP32.so";
  request.source = dir.file("in.wav");
  request.startFrame = 4000;
  request.endFrame = 20000;
  request.seconds = 1.0;
  Block params(32);
  params.u32(0, 1).u32(4, 1).i32(12, 20000);
  // The request holds its own copy of the 32-byte parameter block.
  request.params.assign(static_cast<uint8_t*>(params.data()), static_cast<uint8_t*>(params.data()) + 32);
  ASSERT_EQ(arl::fx::RenderPreview(request, dir.file("preview.wav")), 0);
  const Audio out = ReadWav(dir.file("preview.wav"));
  ASSERT_EQ(out.frames(), 8000u);
  for (std::size_t i = 0; i < out.frames(); ++i) ASSERT_EQ(out.samples[i], in.samples[4000 + i] * 2) << i;

  // No file, a missing engine, or a file the player cannot take: 267.
  arl::fx::PreviewRequest none = request;
  none.source.clear();
  // A request with no source and one naming an engine file that does not exist both fail with
  // ARL_FX_PREVIEW, as does playing a missing file.
  EXPECT_EQ(arl::fx::RenderPreview(none, dir.file("p2.wav")), ARL_FX_PREVIEW);
  arl::fx::PreviewRequest noEngine = request;
  noEngine.engineFile = PluginFolder() + "VTNONE32.so";
  EXPECT_EQ(arl::fx::RenderPreview(noEngine, dir.file("p3.wav")), ARL_FX_PREVIEW);
  EXPECT_EQ(arl::fx::PlayPreview(dir.file("missing.wav")), ARL_FX_PREVIEW);
}

}  // namespace

namespace {

TEST(EngineEntryPoints, AllLibsoxEnginesLoadedTogetherEachRun) {
  // The editor keeps every plug-in loaded at once; they share one libsox.
  arltest::TempDir dir;
  WriteWav(dir.file("in.wav"), Sine(22050, 16, 2, 0.5, 440, 0.3));
  arl::fx::EngineLibrary echo, eq, chorus, flange;
  ASSERT_TRUE(echo.Open(PluginFolder() + "VTECH32.so"));
  ASSERT_TRUE(eq.Open(PluginFolder() + "VTEQ32.so"));
  ASSERT_TRUE(chorus.Open(PluginFolder() + "VTCHR32.so"));
  ASSERT_TRUE(flange.Open(PluginFolder() + "VTFLG32.so"));
  int n = 0;
  // echo runs again last, after the other engines used the shared libsox. The same 64-byte block
  // is written afresh for each run.
  for (arl::fx::EngineLibrary* lib : {&echo, &eq, &chorus, &flange, &echo}) {
    Block params(64);
    params.u32(0, 1).i32(4, 40).i32(8, 300).i32(12, 2).i32(16, 200).i32(20, 100);
    arl::fx::EngineJob job{dir.file("in.wav"), dir.file("out" + std::to_string(n++) + ".wav")};
    ASSERT_EQ(arl::fx::RunEngine(*lib, params.data(), job), 0);
    // 0.5 s at 22050 Hz is 11025 frames; no engine may return less than its input.
    EXPECT_GE(ReadWav(job.output).frames(), 11025u);
  }
}

}  // namespace
