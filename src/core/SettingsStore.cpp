/*
 * Reads and writes named values under one group of a settings store: the platform's native
 * per-user store by default, or an INI file once SetSettingsFile has named one. The file path is
 * shared by the whole process and guarded by a mutex, and each SettingsStore reads it once when
 * constructed, so a later change affects only stores made after it. An open failure is stored as a
 * message number; from then on every read finds nothing and every write returns the write-failed
 * message.
 */
#include "SettingsStore.h"

#include <mutex>

namespace arl {
namespace {

// Guards g_file, which can be set and read from different threads; an empty path selects the
// native store.
std::mutex g_fileMutex;
std::string g_file;

std::string SettingsFile() {
  std::lock_guard<std::mutex> lock(g_fileMutex);
  return g_file;
}

}  // namespace

void SetSettingsFile(const std::string& iniPath) {
  std::lock_guard<std::mutex> lock(g_fileMutex);
  g_file = iniPath;
}

SettingsStore::SettingsStore(const std::string& group) : group_(QString::fromStdString(group)) {
  const std::string file = SettingsFile();
  if (file.empty()) {
    settings_ = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("Veltrane"), QStringLiteral("Auralith"));
  } else {
    settings_ = std::make_unique<QSettings>(QString::fromStdString(file), QSettings::IniFormat);
  }
  if (!settings_) {
    openResult_ = kMsgRegistryUnavailable;
  } else if (settings_->status() != QSettings::NoError) {
    openResult_ = kMsgRegistryKeyNotOpened;
  }
}

SettingsStore::~SettingsStore() = default;

// Keys take the form "group/name"; for example, group "Burn" and name "Speed" give "Burn/Speed".
QString SettingsStore::Key(const std::string& name) const {
  return group_ + QLatin1Char('/') + QString::fromStdString(name);
}

// A store that failed to open reports every key as missing, so the Read methods return nullopt
// without touching settings_.
bool SettingsStore::Contains(const std::string& name) const {
  return openResult_ == 0 && settings_->contains(Key(name));
}

std::optional<int64_t> SettingsStore::ReadInt(const std::string& name) const {
  if (!Contains(name)) return std::nullopt;
  bool ok = false;
  // A stored value that does not convert to an integer, such as "abc", reads as nullopt rather
  // than 0.
  const qlonglong v = settings_->value(Key(name)).toLongLong(&ok);
  if (!ok) return std::nullopt;
  return static_cast<int64_t>(v);
}

std::optional<std::string> SettingsStore::ReadString(const std::string& name) const {
  if (!Contains(name)) return std::nullopt;
  const QVariant v = settings_->value(Key(name));
  if (!v.canConvert<QString>()) return std::nullopt;
  return v.toString().toStdString();
}

std::optional<bool> SettingsStore::ReadBool(const std::string& name) const {
  if (!Contains(name)) return std::nullopt;
  // Only true, false, 1 and 0 count, in any letter case and with surrounding spaces allowed; for
  // example " TRUE " gives true and "yes" gives nullopt.
  const QString v = settings_->value(Key(name)).toString().trimmed().toLower();
  if (v == QLatin1String("true") || v == QLatin1String("1")) return true;
  if (v == QLatin1String("false") || v == QLatin1String("0")) return false;
  return std::nullopt;
}

std::optional<double> SettingsStore::ReadDouble(const std::string& name) const {
  if (!Contains(name)) return std::nullopt;
  bool ok = false;
  const double v = settings_->value(Key(name)).toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

int SettingsStore::Write(const std::string& name, const QVariant& value) {
  // Each write syncs at once and reports the status after the sync, so a value that cannot be
  // saved returns the write-failed message immediately.
  if (openResult_ != 0) return kMsgRegistryWriteFailed;
  settings_->setValue(Key(name), value);
  settings_->sync();
  return settings_->status() == QSettings::NoError ? 0 : kMsgRegistryWriteFailed;
}

// The value is widened to qlonglong so the full 64-bit range is stored.
int SettingsStore::WriteInt(const std::string& name, int64_t value) {
  return Write(name, QVariant::fromValue(static_cast<qlonglong>(value)));
}
int SettingsStore::WriteString(const std::string& name, const std::string& value) {
  return Write(name, QString::fromStdString(value));
}
int SettingsStore::WriteBool(const std::string& name, bool value) { return Write(name, value); }
int SettingsStore::WriteDouble(const std::string& name, double value) { return Write(name, value); }

int SettingsStore::WriteStrings(const std::vector<std::pair<std::string, std::string>>& values) {
  if (openResult_ != 0) return kMsgRegistryWriteFailed;
  // All pairs are set before a single sync, so a batch costs one save and its result covers the
  // whole batch.
  for (const auto& [name, value] : values) settings_->setValue(Key(name), QString::fromStdString(value));
  settings_->sync();
  return settings_->status() == QSettings::NoError ? 0 : kMsgRegistryWriteFailed;
}

int SettingsStore::Remove(const std::string& name) {
  // Removal uses the same sync-and-status check as Write, so the result reflects whether the store
  // could be saved afterwards.
  if (openResult_ != 0) return kMsgRegistryWriteFailed;
  settings_->remove(Key(name));
  settings_->sync();
  return settings_->status() == QSettings::NoError ? 0 : kMsgRegistryWriteFailed;
}

}  // namespace arl
