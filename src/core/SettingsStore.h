// The program's settings: one store of the current user, organised in groups (the sub-keys
// "Settings", "Configuration", "CD Info", "Calibration", "Burn Setting",
// "Color Scheme/Default Scheme"). Reads are typed and fall back to a default; failures give the
// message numbers callers show or swallow: 183 store not available, 185 group not opened,
// 186 value unreadable, 187 value not written.
#pragma once

#include <QSettings>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace arl {

inline constexpr const char* kGroupSettings = "Settings";
inline constexpr const char* kGroupConfiguration = "Configuration";
inline constexpr const char* kGroupCdInfo = "CD Info";
inline constexpr const char* kGroupCalibration = "Calibration";
inline constexpr const char* kGroupBurnSetting = "Burn Setting";
inline constexpr const char* kGroupColorScheme = "Color Scheme/Default Scheme";

inline constexpr int kMsgRegistryUnavailable = 183;
inline constexpr int kMsgRegistryKeyNotOpened = 185;
inline constexpr int kMsgRegistryReadFailed = 186;
inline constexpr int kMsgRegistryWriteFailed = 187;

// Points every store at an INI file of its own (tests, portable runs); empty restores the
// user's own settings (the registry on Windows, an INI file under $XDG_CONFIG_HOME on Linux).
void SetSettingsFile(const std::string& iniPath);

class SettingsStore {
 public:
  explicit SettingsStore(const std::string& group);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // 0 when the group is usable, else 183 or 185.
  int openResult() const { return openResult_; }

  bool Contains(const std::string& name) const;

  // Typed reads: nullopt when the value is missing or cannot be read as that type.
  std::optional<int64_t> ReadInt(const std::string& name) const;
  std::optional<std::string> ReadString(const std::string& name) const;
  std::optional<bool> ReadBool(const std::string& name) const;
  std::optional<double> ReadDouble(const std::string& name) const;

  int64_t ReadInt(const std::string& name, int64_t fallback) const { return ReadInt(name).value_or(fallback); }
  std::string ReadString(const std::string& name, const std::string& fallback) const {
    return ReadString(name).value_or(fallback);
  }
  bool ReadBool(const std::string& name, bool fallback) const { return ReadBool(name).value_or(fallback); }
  double ReadDouble(const std::string& name, double fallback) const { return ReadDouble(name).value_or(fallback); }

  // Writes return 0 or 187; the value is on disk when 0 is returned.
  int WriteInt(const std::string& name, int64_t value);
  int WriteString(const std::string& name, const std::string& value);
  int WriteBool(const std::string& name, bool value);
  int WriteDouble(const std::string& name, double value);
  int Remove(const std::string& name);
  // Several values written together and put on disk once: 0 or 187.
  int WriteStrings(const std::vector<std::pair<std::string, std::string>>& values);

 private:
  int Write(const std::string& name, const QVariant& value);
  QString Key(const std::string& name) const;

  std::unique_ptr<QSettings> settings_;
  QString group_;
  int openResult_ = 0;
};

}  // namespace arl
