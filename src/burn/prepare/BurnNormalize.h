// Normalising one prepared track for burning: the first effect plug-in whose name contains
// "Normalize", set to bring the whole file's peak to full scale, run over the file into a given
// output behind the effect progress dialog, without any commit.
#pragma once

#include <atomic>
#include <string>

#include "EffectJob.h"
#include "EffectLibrary.h"

namespace arl {

// 0 with `output` written, 129 when cancelled or when no such plug-in is loaded (nothing shown),
// else the message shown. `output` is deleted unless 0 is returned.
int NormalizeForBurn(const TEffectLibraryList& effects, const std::string& input, const std::string& output,
                     const std::string& workFolder, std::atomic<Job*>& currentJob, const ShowEffectProgress& showProgress);

}  // namespace arl
