/*
 * Exports the Note Scrubber user-interface entry points. GetEffectInfo passes the names,
 * description and engine file to FillEffectInfo. ShowEffectDialog seeds five fields from the
 * stored (or default) settings, runs the dialog inside GuardDialog, and writes the values back
 * only when the dialog returns ARL_FX_OK.
 */
#include <QCoreApplication>

#include "EffectInfo.h"
#include "SettingsDialog.h"
#include "VTNS32.h"
#include "VTNSUI.h"

namespace arl::plugins::nsui {

using namespace arl::cleanup;

int32_t GetEffectInfo(char* effectName, char* secondText, char* thirdText, char* engineLibrary, uint32_t* paramsSize) {
  return FillEffectInfo("Note Scrubber", "Veltrane Vocal Reducer",
                        "Lowers held notes and voices inside a frequency band, leaving attacks and the rest alone.",
                        ARL_ENGINE_FILE, effectName, secondText, thirdText, engineLibrary, paramsSize);
}

// The second window handle, the engine path and the format are not used.
int32_t ShowEffectDialog(ArlWindowHandle parent, ArlWindowHandle, const char*, ArlWaveFormatEx, void* params) {
  return GuardDialog(parent, params, [params](QWidget* owner) -> int32_t {
    const ns::Settings s = ns::ReadSettings(params);
    // Each field gives a label, a key (which the tests answer by), a minimum, a maximum, a 0, the
    // initial value and a unit suffix.
    std::vector<SettingsField> fields{
        {QStringLiteral("Band &from:"), QStringLiteral("bandLow"), 20, 20000, 0, s.bandLowHz, QStringLiteral(" Hz"), {}},
        {QStringLiteral("Band &to:"), QStringLiteral("bandHigh"), 20, 24000, 0, s.bandHighHz, QStringLiteral(" Hz"), {}},
        {QStringLiteral("&Reduction:"), QStringLiteral("reduction"), 3, 60, 0, s.reductionDb, QStringLiteral(" dB"), {}},
        {QStringLiteral("&Sustained for at least:"), QStringLiteral("sustain"), 40, 300, 0, s.sustainMs,
         QStringLiteral(" ms"), {}},
        {QStringLiteral("&Prominence:"), QStringLiteral("prominence"), 3, 30, 0, s.prominenceDb,
         QStringLiteral(" dB"), {}},
    };
    const int32_t rc = RunSettingsDialog(owner, QStringLiteral("Note Scrubber Removal"),
                                         QStringLiteral("Note settings"), fields);
    if (rc != ARL_FX_OK) return rc;
    // The values are passed in the order of Settings: band low, band high, reduction, sustain,
    // prominence.
    ns::StoreSettings(params, {static_cast<float>(fields[0].value), static_cast<float>(fields[1].value),
                               static_cast<float>(fields[2].value), static_cast<float>(fields[3].value),
                               static_cast<float>(fields[4].value)});
    return ARL_FX_OK;
  });
}

}  // namespace arl::plugins::nsui
