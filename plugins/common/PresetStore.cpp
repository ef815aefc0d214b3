// Presets in an INI file: one group per preset, one key per field.
#include "PresetStore.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "EffectPluginApi.h"

namespace arl::fx {
namespace {

// Group names hold the preset name percent-encoded, so any text is a valid name.
QString GroupOf(const QString& name) { return QString::fromLatin1(name.toUtf8().toPercentEncoding()); }
// Reverses GroupOf: the group's Latin-1 percent-encoding is decoded back into UTF-8 bytes.
QString NameOf(const QString& group) { return QString::fromUtf8(QByteArray::fromPercentEncoding(group.toLatin1())); }

}  // namespace

// Keeps a reference to `layout`, so the layout must outlive the store. The file is named after the
// effect, and no folder is created here.
PresetStore::PresetStore(const EffectLayout& layout, QString folder) : spec_(layout) {
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  file_ = QDir(folder).filePath(QStringLiteral("effect-presets/%1.ini").arg(QString::fromUtf8(layout.name)));
}

// A missing file is not an error: it gives an empty list. Names are sorted case-insensitively, not
// in file order.
int32_t PresetStore::Names(QStringList& names) const {
  names.clear();
  if (!QFileInfo::exists(file_)) return ARL_FX_OK;
  QSettings ini(file_, QSettings::IniFormat);
  if (ini.status() != QSettings::NoError) return ARL_FX_PRESET_LOAD;
  for (const QString& g : ini.childGroups()) names.push_back(NameOf(g));
  names.sort(Qt::CaseInsensitive);
  return ARL_FX_OK;
}

int32_t PresetStore::Save(const QString& name, const Values& values) const {
  // Names are trimmed, so " a " and "a" are the same preset. A blank name or a value count that
  // does not match the layout is refused before the file is touched.
  if (name.trimmed().isEmpty() || values.size() != spec_.fields.size()) return ARL_FX_PRESET_SAVE;
  if (!QDir().mkpath(QFileInfo(file_).absolutePath())) return ARL_FX_PRESET_SAVE;
  QSettings ini(file_, QSettings::IniFormat);
  if (ini.status() != QSettings::NoError) return ARL_FX_PRESET_SAVE;
  ini.beginGroup(GroupOf(name.trimmed()));
  // An empty key inside the group removes every existing key of the group, so a preset saved again
  // holds only the current fields.
  ini.remove(QString());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const FieldLayout& f = spec_.fields[i];
    // Values are clamped before saving, just as WriteBlock clamps them before storing.
    const FieldValue v = Clamp(f, values[i]);
    if (f.kind == FieldKind::Path)
      ini.setValue(QString::fromLatin1(f.key), QString::fromStdString(v.text));
    else
      ini.setValue(QString::fromLatin1(f.key), v.number);
  }
  ini.endGroup();
  // Flushes to disk so that status() reports write errors before the result is returned.
  ini.sync();
  return ini.status() == QSettings::NoError ? ARL_FX_OK : ARL_FX_PRESET_SAVE;
}

int32_t PresetStore::Load(const QString& name, Values& values) const {
  // A missing file counts as a missing preset, not as an unreadable file.
  if (!QFileInfo::exists(file_)) return ARL_FX_PRESET_SET;
  QSettings ini(file_, QSettings::IniFormat);
  if (ini.status() != QSettings::NoError) return ARL_FX_PRESET_LOAD;
  const QString group = GroupOf(name.trimmed());
  if (!ini.childGroups().contains(group)) return ARL_FX_PRESET_SET;
  ini.beginGroup(group);
  Values out;
  for (const FieldLayout& f : spec_.fields) {
    const QVariant stored = ini.value(QString::fromLatin1(f.key));
    // A missing key, a number that cannot be parsed or an out-of-range value rejects the whole
    // preset. Results are collected in `out`, so `values` stays untouched on any failure.
    if (!stored.isValid()) return ARL_FX_PRESET_SET;
    FieldValue v;
    if (f.kind == FieldKind::Path) {
      v.text = stored.toString().toStdString();
    } else {
      bool ok = false;
      v.number = stored.toDouble(&ok);
      if (!ok) return ARL_FX_PRESET_SET;
    }
    if (!InRange(f, v)) return ARL_FX_PRESET_SET;
    out.push_back(v);
  }
  values = std::move(out);
  return ARL_FX_OK;
}

// Removing a name that has no group still returns success once the sync succeeds.
int32_t PresetStore::Remove(const QString& name) const {
  QSettings ini(file_, QSettings::IniFormat);
  if (ini.status() != QSettings::NoError) return ARL_FX_PRESET_LOAD;
  ini.remove(GroupOf(name.trimmed()));
  ini.sync();
  return ini.status() == QSettings::NoError ? ARL_FX_OK : ARL_FX_PRESET_SAVE;
}

}  // namespace arl::fx
