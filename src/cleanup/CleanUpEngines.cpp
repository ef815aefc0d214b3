/*
 * Maps each request kind to one of three statically linked tables of engine and user-interface
 * entry points, and to the parameter block stored in the request. Kinds 16 and 65536 share both
 * the Center Channel Removal table and its block. ParamsOf grows a block to kParamBlockSize before
 * any caller writes through its data pointer, so WriteDefaults, the settings dialog and the
 * resolver installed by InstallEngines all hand the engine a full-size buffer. ReadInputFormat has
 * to fill the request's format before WriteDefaults and ShowSettingsDialog, because both convert
 * that format with ToPluginFormat.
 */
#include "CleanUpEngines.h"

#include <array>
#include <cstring>

#include "EffectRun.h"
#include "ParamBlock.h"
#include "VTCCR32.h"
#include "VTCCRUI.h"
#include "VTMTS32.h"
#include "VTMTSUI.h"
#include "VTNS32.h"
#include "VTNSUI.h"
#include "WaveFile.h"

namespace arl::cleanup {

namespace {

// The first five pointers come from the engine namespace and go to the effect host; info and
// dialog come from the user-interface namespace.
struct EngineTable {
  PFN_QueryEffectInterface query;
  PFN_SetEffectParams set;
  PFN_ApplyEffect apply;
  PFN_FreeEffectBuffers free;
  PFN_AbortEffectProcessing abort;
  PFN_GetEffectInfo info;
  PFN_ShowEffectDialog dialog;
};

#define ARL_ENGINE_TABLE(engine, ui)                                                                        \
  EngineTable {                                                                                             \
    &engine::QueryEffectInterface, &engine::SetEffectParams, &engine::ApplyEffect, &engine::FreeEffectBuffers, \
        &engine::AbortEffectProcessing, &ui::GetEffectInfo, &ui::ShowEffectDialog                          \
  }

// The tables are function-local statics built on the first call, so the returned pointers stay
// valid for the rest of the program; an unknown kind gives nullptr, which callers turn into
// kEffectUnknownError or false.
const EngineTable* TableOf(int32_t kind) {
  static const EngineTable ccr = ARL_ENGINE_TABLE(arl::plugins::ccr, arl::plugins::ccrui);
  static const EngineTable ns = ARL_ENGINE_TABLE(arl::plugins::ns, arl::plugins::nsui);
  static const EngineTable mts = ARL_ENGINE_TABLE(arl::plugins::mts, arl::plugins::mtsui);
  switch (kind) {
    case kKindCenterChannelRemoval:
    case kKindQuickCenterRemoval:
      return &ccr;
    case kKindNoteScrubber:
      return &ns;
    case kKindMonoToStereo:
      return &mts;
    default:
      return nullptr;
  }
}

#undef ARL_ENGINE_TABLE

}  // namespace

std::vector<uint8_t>* ParamsOf(TVOCREDUCER_PARAMS_STRUCT& request, int32_t kind) {
  std::vector<uint8_t>* block = nullptr;
  switch (kind) {
    case kKindCenterChannelRemoval:
    case kKindQuickCenterRemoval:
      block = &request.centerChannelRemovalParams;
      break;
    case kKindNoteScrubber:
      block = &request.noteScrubberParams;
      break;
    case kKindMonoToStereo:
      block = &request.monoToStereoParams;
      break;
    default:
      return nullptr;
  }
  // The block only ever grows, and the new bytes are zero; existing bytes keep their values, so
  // settings from an earlier dialog survive into the next try.
  if (block->size() < kParamBlockSize) block->resize(kParamBlockSize, 0);
  return block;
}

void WriteDefaults(TVOCREDUCER_PARAMS_STRUCT& request, int32_t kind) {
  std::vector<uint8_t>* block = ParamsOf(request, kind);
  if (block == nullptr) return;
  const bool centre = kind == kKindCenterChannelRemoval || kind == kKindQuickCenterRemoval;
  // The mode word is 2 for both centre kinds and 3 for Note Scrubber and Mono to Stereo.
  WriteI32(block->data(), kOffsetMode, centre ? 2 : 3);
  const ArlWaveFormatEx format = ToPluginFormat(request.format);
  static_assert(sizeof(ArlWaveFormatEx) >= 18);
  // Only the first 18 bytes of the converted format are copied; the static_assert guarantees the
  // source holds at least that many.
  std::memcpy(block->data() + kOffsetFormat, &format, 18);
  // Only the centre kinds get these two words; the other blocks keep whatever is already stored at
  // those offsets.
  if (centre) {
    WriteI32(block->data(), kOffsetWordA, 0);
    WriteI32(block->data(), kOffsetWordB, -1);
  }
}

int ReadInputFormat(TVOCREDUCER_PARAMS_STRUCT& request) {
  WaveFormat format;
  // The request's format is replaced only when the header read succeeds; on failure it keeps its
  // previous value.
  const int code = GetWaveFileInfo(request.inputFilePath, nullptr, &format);
  if (code != 0) return code;
  request.format = format;
  return 0;
}

int QueryEffectInfo(int32_t kind, std::string& engineName) {
  const EngineTable* table = TableOf(kind);
  if (table == nullptr) return kEffectUnknownError;
  // All four text buffers start zeroed, but only the engine library name is used, and the returned
  // size is ignored.
  std::array<char, ARL_FX_TEXT_SIZE> name{}, second{}, third{}, engine{};
  uint32_t size = 0;
  const int code = EngineResultToMessage(table->info(name.data(), second.data(), third.data(), engine.data(), &size));
  // On failure engineName keeps whatever it held before.
  if (code == 0) engineName.assign(engine.data());
  return code;
}

int ShowSettingsDialog(TVOCREDUCER_PARAMS_STRUCT& request, int32_t kind, ArlWindowHandle parent,
                       const std::string& engineName) {
  const EngineTable* table = TableOf(kind);
  std::vector<uint8_t>* block = ParamsOf(request, kind);
  if (table == nullptr || block == nullptr) return kEffectUnknownError;
  // The same parent handle is passed for both window arguments, and the dialog edits the kind's
  // block in place.
  return EngineResultToMessage(
      table->dialog(parent, parent, engineName.c_str(), ToPluginFormat(request.format), block->data()));
}

void InstallEngines() {
  // The resolver is called with each request; for an unknown kind it returns false and leaves
  // calls untouched. Otherwise params points into the request's vector, which stays valid while
  // that vector is not reallocated; ParamsOf has already sized it in full, so later ParamsOf calls
  // do not resize it.
  SetBuiltInEngineResolver([](TVOCREDUCER_PARAMS_STRUCT& request, EffectEngineCalls& calls) {
    const EngineTable* table = TableOf(request.kind);
    std::vector<uint8_t>* block = ParamsOf(request, request.kind);
    if (table == nullptr || block == nullptr) return false;
    calls.QueryEffectInterface = table->query;
    calls.SetEffectParams = table->set;
    calls.ApplyEffect = table->apply;
    calls.FreeEffectBuffers = table->free;
    calls.AbortEffectProcessing = table->abort;
    calls.params = block->data();
    return true;
  });
}

}  // namespace arl::cleanup
