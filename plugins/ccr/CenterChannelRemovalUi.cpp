/*
 * Exports the user-interface side of the centre-removal effect: effect information that names the
 * effect and its engine library, and a settings dialog. The dialog, run under GuardDialog with the
 * parent and the parameter block, shows the stored settings as five numeric fields and writes them
 * back only when the dialog succeeds.
 */
#include <QCoreApplication>

#include "EffectInfo.h"
#include "SettingsDialog.h"
#include "VTCCR32.h"
#include "VTCCRUI.h"

namespace arl::plugins::ccrui {

using namespace arl::cleanup;

int32_t GetEffectInfo(char* effectName, char* secondText, char* thirdText, char* engineLibrary, uint32_t* paramsSize) {
  return FillEffectInfo("Center Channel Removal", "Veltrane Vocal Reducer",
                        "Removes what both channels share inside the vocal range, such as a lead voice.",
                        ARL_ENGINE_FILE, effectName, secondText, thirdText, engineLibrary, paramsSize);
}

int32_t ShowEffectDialog(ArlWindowHandle parent, ArlWindowHandle, const char*, ArlWaveFormatEx, void* params) {
  return GuardDialog(parent, params, [params](QWidget* owner) -> int32_t {
    const ccr::Settings s = ccr::ReadSettings(params);
    // Field order matters, because the store below reads fields[0] to fields[4] in the Settings
    // order. The width is shown as a percent, so 0.3 appears as 30. The texts "Off" and "Complete"
    // on the bass and depth fields match the engine, where a cut of 0 changes no bin and a depth
    // of 0 removes the whole centre.
    std::vector<SettingsField> fields{
        {QStringLiteral("&Lowest vocal frequency:"), QStringLiteral("vocalLow"), 20, 20000, 0, s.vocalLowHz,
         QStringLiteral(" Hz"), {}},
        {QStringLiteral("&Highest vocal frequency:"), QStringLiteral("vocalHigh"), 20, 24000, 0, s.vocalHighHz,
         QStringLiteral(" Hz"), {}},
        {QStringLiteral("Keep &bass below:"), QStringLiteral("bassCut"), 0, 1000, 0, s.bassCutHz,
         QStringLiteral(" Hz"), QStringLiteral("Off")},
        {QStringLiteral("Centre &width:"), QStringLiteral("centreWidth"), 5, 100, 0, s.centreWidth * 100.0,
         QStringLiteral(" %"), {}},
        {QStringLiteral("&Removal depth:"), QStringLiteral("depth"), 0, 60, 0, s.depthDb, QStringLiteral(" dB"),
         QStringLiteral("Complete")},
    };
    const int32_t rc = RunSettingsDialog(owner, QStringLiteral("Center Channel Removal"),
                                         QStringLiteral("Vocal Range settings"), fields);
    // Any result other than ARL_FX_OK returns at once and leaves the parameter block unchanged.
    if (rc != ARL_FX_OK) return rc;
    // Converts the width back from percent: a field value of 30 is stored as 0.3.
    ccr::StoreSettings(params, {static_cast<float>(fields[0].value), static_cast<float>(fields[1].value),
                                static_cast<float>(fields[2].value), static_cast<float>(fields[3].value / 100.0),
                                static_cast<float>(fields[4].value)});
    return ARL_FX_OK;
  });
}

}  // namespace arl::plugins::ccrui
