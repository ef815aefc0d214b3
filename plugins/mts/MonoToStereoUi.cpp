/*
 * Exports the Mono to Stereo effect's description and settings dialog. The dialog loads the
 * current settings from the block and offers width, delay and bass crossover. On a successful
 * close it writes them back; a cancel or an error leaves the block untouched.
 */
#include <QCoreApplication>

#include "EffectInfo.h"
#include "SettingsDialog.h"
#include "VTMTS32.h"
#include "VTMTSUI.h"

namespace arl::plugins::mtsui {

using namespace arl::cleanup;

// FillEffectInfo copies the three texts, the engine library's name and the block size into the
// host's buffers.
int32_t GetEffectInfo(char* effectName, char* secondText, char* thirdText, char* engineLibrary, uint32_t* paramsSize) {
  return FillEffectInfo("Mono to Stereo", "Veltrane Vocal Reducer",
                        "Spreads a mono recording over two channels; their sum gives the original back.",
                        ARL_ENGINE_FILE, effectName, secondText, thirdText, engineLibrary, paramsSize);
}

int32_t ShowEffectDialog(ArlWindowHandle parent, ArlWindowHandle, const char*, ArlWaveFormatEx, void* params) {
  return GuardDialog(parent, params, [params](QWidget* owner) -> int32_t {
    const mts::Settings s = mts::ReadSettings(params);
    // The fields are read back by index in this order: width, delay, crossover. Width is shown in
    // percent, while the settings keep it as a fraction. A crossover of 0 turns the engine's
    // high-pass off.
    std::vector<SettingsField> fields{
        {QStringLiteral("Stereo &width:"), QStringLiteral("width"), 5, 100, 0, s.width * 100.0, QStringLiteral(" %"), {}},
        {QStringLiteral("&Delay:"), QStringLiteral("delay"), 1, 40, 1, s.delayMs, QStringLiteral(" ms"), {}},
        {QStringLiteral("Keep &bass centred below:"), QStringLiteral("crossover"), 0, 500, 0, s.crossoverHz,
         QStringLiteral(" Hz"), QStringLiteral("Off")},
    };
    const int32_t rc = RunSettingsDialog(owner, QStringLiteral("Mono to Stereo Convert"),
                                         QStringLiteral("Stereo settings"), fields);
    if (rc != ARL_FX_OK) return rc;
    // Width goes back to a fraction, so 60 % becomes 0.6. The values fill width, delay and
    // crossover in that order.
    mts::StoreSettings(params, {static_cast<float>(fields[0].value / 100.0), static_cast<float>(fields[1].value),
                                static_cast<float>(fields[2].value)});
    return ARL_FX_OK;
  });
}

}  // namespace arl::plugins::mtsui
