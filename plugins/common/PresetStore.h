// Named presets of one effect, kept in an INI file per effect in the user's configuration
// folder ("effect-presets/<effect>.ini"). Widget-free; codes 262 (the file cannot be read),
// 263 (cannot save) and 264 (a preset is missing or holds values the effect cannot take).
#pragma once

#include <QString>
#include <QStringList>

#include "ParamLayout.h"

namespace arl::fx {

class PresetStore {
 public:
  // `folder` empty: the application's configuration folder.
  explicit PresetStore(const EffectLayout& layout, QString folder = {});

  QString filePath() const { return file_; }
  int32_t Names(QStringList& names) const;
  int32_t Save(const QString& name, const Values& values) const;
  int32_t Load(const QString& name, Values& values) const;
  int32_t Remove(const QString& name) const;

 private:
  const EffectLayout& spec_;
  QString file_;
};

}  // namespace arl::fx
