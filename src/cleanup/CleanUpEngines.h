// The three statically linked clean-up engines and their user-interface libraries, chosen by the
// kind of a request: the engine calls a built-in run uses, the settings dialog, and the default
// words written into a parameter block before every dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "EffectCommit.h"
#include "EffectPluginApi.h"

namespace arl::cleanup {

inline constexpr int32_t kKindCenterChannelRemoval = 16;
inline constexpr int32_t kKindNoteScrubber = 256;
inline constexpr int32_t kKindMonoToStereo = 4096;
inline constexpr int32_t kKindQuickCenterRemoval = 65536;  // the wizard's settings-free try

// The parameter block of a kind (16 and 65536 share the Center Channel Removal block); made
// zero-filled at its full size on first use. nullptr for an unknown kind.
std::vector<uint8_t>* ParamsOf(TVOCREDUCER_PARAMS_STRUCT& request, int32_t kind);

// Writes the kind's defaults at offsets 16, 20 (the request's format), 54 and 58; the rest of the
// block keeps its contents.
void WriteDefaults(TVOCREDUCER_PARAMS_STRUCT& request, int32_t kind);

// Reads the header of the request's input file into its format: 0, or the header-check number
// (164 when it holds no sample frames).
int ReadInputFormat(TVOCREDUCER_PARAMS_STRUCT& request);

// GetEffectInfo of the kind's user-interface library; `engineName` receives its engine library
// name. 0 or the translated message number.
int QueryEffectInfo(int32_t kind, std::string& engineName);

// ShowEffectDialog of the kind's user-interface library over `parent` with the request's format
// and the kind's block: 0, 129 when the user cancelled, or the translated message number.
int ShowSettingsDialog(TVOCREDUCER_PARAMS_STRUCT& request, int32_t kind, ArlWindowHandle parent,
                       const std::string& engineName);

// Makes the effect host run the built-in kinds on these engines (once per program).
void InstallEngines();

}  // namespace arl::cleanup
