// The settings dialog every bundled effect shows: one control per field of its description,
// named presets, Preview, OK and Cancel. The logic lives in ParamLayout, PresetStore and Preview;
// this class only lays out and connects widgets.
#pragma once

#include <QDialog>
#include <vector>

#include "EffectPluginApi.h"
#include "ParamLayout.h"
#include "PresetStore.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace arl::fx {

class EffectDialog : public QDialog {
  Q_OBJECT
 public:
  EffectDialog(const EffectLayout& layout, const Values& initial, QWidget* parent = nullptr);
  ~EffectDialog() override;

  Values values() const;
  void setValues(const Values& values);

  // What Preview needs; without a source Preview reports that it cannot play.
  void setPreviewSource(const std::string& engineFile, const std::string& source, uint32_t startFrame,
                        uint32_t endFrame);
  PresetStore& presets() { return presets_; }

  // The actions behind the buttons, returning 0 or the plug-in code they showed.
  int32_t savePreset(const QString& name);
  int32_t loadPreset(const QString& name);
  int32_t deletePreset(const QString& name);
  int32_t preview();

 private:
  void refreshPresetNames();
  void report(int32_t code);

  const EffectLayout& spec_;
  PresetStore presets_;
  std::vector<QWidget*> editors_;
  QComboBox* presetBox_ = nullptr;
  QLabel* status_ = nullptr;
  std::string engineFile_;
  std::string source_;
  uint32_t startFrame_ = 0;
  uint32_t endFrame_ = 0;
};

// GetEffectInfo and ShowEffectDialog for a description (the UI library's exports call these).
int32_t FillEffectInfo(const EffectLayout& layout, char* name, char* second, char* third, char* engine,
                       uint32_t* size);
int32_t RunEffectDialog(const EffectLayout& layout, ArlWindowHandle parent, const char* engineLibrary,
                        const ArlWaveFormatEx& format, void* params);

}  // namespace arl::fx

#define ARL_FX_DEFINE_UI(specFunction)                                                                   \
  extern "C" {                                                                                           \
  ARL_FX_EXPORT int32_t ARL_FX_CALL GetEffectInfo(char* effectName, char* secondText, char* thirdText,   \
                                                  char* engineLibrary, uint32_t* paramsSize) {           \
    return arl::fx::FillEffectInfo(specFunction(), effectName, secondText, thirdText, engineLibrary,     \
                                   paramsSize);                                                          \
  }                                                                                                      \
  ARL_FX_EXPORT int32_t ARL_FX_CALL ShowEffectDialog(ArlWindowHandle parent, ArlWindowHandle,            \
                                                     const char* engineLibrary, ArlWaveFormatEx format,  \
                                                     void* params) {                                     \
    return arl::fx::RunEffectDialog(specFunction(), parent, engineLibrary, format, params);              \
  }                                                                                                      \
  }
