// The values of the silence-tool dialogs without widgets: the mute channel choice, the trim
// threshold ("Trim Silence", percent of maximum, default 0.03) and the silence length ("Insert
// Silence Time", seconds, default 2), with their step rules, their limits and their stored
// values (doubles in the "Settings" group of the settings store).
#pragma once

#include <cstdint>
#include <string>

namespace arl::tools {

inline constexpr const char* kTrimSilenceValue = "Trim Silence";
inline constexpr const char* kInsertSilenceValue = "Insert Silence Time";
inline constexpr double kTrimSilenceDefault = 0.03;
inline constexpr double kInsertSilenceDefault = 2.0;
inline constexpr double kInsertSilenceMin = 0.001;
inline constexpr double kInsertSilenceMax = 4294967295.0;

// The text a value shows in an edit box (up to 13 significant digits).
std::string FormatValue(double value);
// The number a box holds, or false when the text is no number.
bool ParseValue(const std::string& text, double& value);

// A stored double: the value (the default when missing) and 0, or 185 when the settings group
// can be neither opened nor created (the caller shows it).
struct StoredValue {
  double value = 0;
  int message = 0;
};
StoredValue LoadStoredValue(const char* name, double fallback);
// 0, 185 or 186 (not written).
int SaveStoredValue(const char* name, double value);

// "Wave Mute": 3 both channels, 1 left only, 2 right only; every use starts with 3.
class MuteChoice {
 public:
  explicit MuteChoice(int channels) : channels_(channels) {}
  bool channelButtonsEnabled() const { return channels_ > 1; }
  int checked() const { return checked_; }
  void Check(int option);
  void Ok() { stored_ = checked_; }
  void Cancel() { checked_ = stored_; }
  // The option passed to the mute operation: the stored one, 3 for a one-channel file.
  int Option() const { return channels_ > 1 ? stored_ : 3; }

 private:
  int channels_;
  int checked_ = 3;
  int stored_ = 3;
};

// "Trim Silence": the threshold in percent of the maximum.
class TrimSilenceValue {
 public:
  // Loads the stored value; the box starts with it.
  TrimSilenceValue();
  int loadMessage() const { return loadMessage_; }
  const std::string& text() const { return text_; }
  void SetText(const std::string& text) { text_ = text; }
  double value() const { return value_; }
  void StepUp();    // +1 while the box's value is below 99
  void StepDown();  // -1 while the box's value is above 0
  // Reads the box (no number: box "0.0", value 0) and stores the value; the dialog closes
  // (true). storeResult() tells how the store went: 0, 185 or 186 (never shown).
  bool Ok();
  int storeResult() const { return storeResult_; }
  void Cancel() { text_ = FormatValue(value_); }
  // The trim operation's threshold: round(value × 100) hundredths of a percent.
  int Threshold() const;

 private:
  double BoxValue() const;
  double value_;
  std::string text_;
  int loadMessage_ = 0;
  int storeResult_ = 0;
};

// "Insert Silence": the length in seconds.
class InsertSilenceValue {
 public:
  InsertSilenceValue();
  int loadMessage() const { return loadMessage_; }
  const std::string& text() const { return text_; }
  void SetText(const std::string& text) { text_ = text; }
  double value() const { return value_; }
  void StepUp();    // +1 while the result stays below 4294967295
  void StepDown();  // -1 while the result stays above 0.001
  // True when the box holds a number from 0.001 to 4294967295: the value is stored and the
  // dialog may close. Otherwise the box shows the stored value again and the dialog stays.
  bool Ok();
  void Cancel() { text_ = FormatValue(value_); }
  // round(seconds × 1000); a length beyond what 32 bits of milliseconds hold gives the largest
  // one, which the engine refuses as too long for a WAV file.
  uint32_t DurationMs() const;

 private:
  double value_;
  std::string text_;
  int loadMessage_ = 0;
};

}  // namespace arl::tools
