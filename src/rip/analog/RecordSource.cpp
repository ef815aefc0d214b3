/*
 * Drives the analog-ripping mixer. SetUp lists the input sources and remembers which one was
 * selected and which looks like a CD line. It then selects the saved, found or reported CD source
 * and applies the saved level. Select keeps the source's level in restoreLevel_, and Restore
 * writes it back with the prior source and the mute state. Levels pass through conversions between
 * mixer values and 0..255 slider units.
 */
#include "RecordSource.h"

#include <cstdlib>

#include "AnalogLevel.h"
#include "Mixer.h"
#include "SettingsStore.h"

namespace arl::analog {
namespace re = arl::rerezari;

namespace {

// A decimal setting, or -1 when it is missing or no number.
int ReadNumber(const SettingsStore& store, const char* name) {
  const std::optional<std::string> text = store.ReadString(name);
  if (!text || text->empty()) return -1;
  char* end = nullptr;
  const long value = std::strtol(text->c_str(), &end, 10);
  // Rejects trailing characters, negatives and values above 65535, so "12a" or "-1" give -1, as a
  // missing setting does.
  if (end == nullptr || *end != '\0' || value < 0 || value > 65535) return -1;
  return static_cast<int>(value);
}

bool IsCdDescription(const std::string& name) { return name.rfind("CD", 0) == 0 || name == "CD Audio"; }

}  // namespace

RecordSource::SetUpResult RecordSource::SetUp() {
  SetUpResult result;
  // Passes -1 for both devices before enumerating. An error from the count or from a description
  // ends the set-up with that code, before any saved setting is applied.
  re::VTSelectOutputDevice(-1);
  re::VTSelectInputDevice(-1);
  names_.clear();
  prior_ = cdSource_ = -1;
  int count = 0;
  if (const int rc = re::VTGetNumberOfInputSources(&count); rc != 0) {
    result.code = rc;
    return result;
  }
  for (int i = 0; i < count; ++i) {
    char name[viredaze::kSourceNameBytes] = {};
    if (const int rc = re::VTGetInputSourceDescription(i, name); rc != 0) {
      result.code = rc;
      return result;
    }
    names_.emplace_back(name);
    if (re::VTIsCurrentInputSourceSelected(i) != 0) prior_ = i;
    if (IsCdDescription(names_.back())) cdSource_ = i;  // the last one wins
  }
  current_ = prior_;
  setUp_ = true;

  SettingsStore config(kGroupConfiguration);
  const int chosen = ReadNumber(config, kCdSourceSetting);
  const int saved = ReadNumber(config, kVolumeSavedSetting);
  // The choice goes in this order: a saved "CD Source" index within range, then the last CD-like
  // description, then the mixer's 1-based CD audio index (0 or less means none). Otherwise the
  // caller must show the source dialog.
  if (chosen >= 0 && chosen < count) {
    Select(chosen);
  } else if (cdSource_ >= 0) {
    Select(cdSource_);
  } else {
    const int n = re::VTGetCDAudioIndex();
    if (n > 0) {
      cdSource_ = n - 1;
      Select(cdSource_);
    } else {
      result.chooseSource = true;
    }
  }
  // The saved level is applied whichever branch ran, even when no source was selected.
  if (saved >= 0 && saved <= kSliderMaximum) SetLevel(saved);
  // The CD line is unmuted only when no "CD Source" is saved. The line is remembered so that
  // Restore mutes it again.
  if (chosen < 0) {
    const int line = re::GetCDMuteIndex();
    if (line >= 0 && re::VTGetMuteStatus(line) == 1 && re::VTChangeMuteStatus(line, 0) == 0) {
      cdLineWasMuted_ = true;
      mutedLine_ = line;
    }
  }
  return result;
}

int RecordSource::Select(int index) {
  const int rc = re::VTSelectInputSource(index);
  if (rc != 0) return rc;
  uint32_t value = 0;
  // The level is read with the new source selected, so the value restored later belongs to the
  // last source Select chose.
  if (re::VTGetCurrentInputVolSetting(1, &value) == 0) restoreLevel_ = static_cast<int>(value);
  current_ = index;
  return 0;
}

int RecordSource::Choose(int index) {
  const int rc = Select(index);
  if (rc != 0) return rc;
  return SettingsStore(kGroupConfiguration).WriteString(kCdSourceSetting, std::to_string(index));
}

int RecordSource::Level() const {
  uint32_t value = 0;
  if (re::VTGetCurrentInputVolSetting(1, &value) != 0) return -1;
  return LevelFromMixerValue(value);
}

int RecordSource::SetLevel(int level) {
  const uint32_t value = MixerValueFromLevel(level);
  return re::VTSetCurrentInputVolSetting(1, &value);
}

RecordSource::Change RecordSource::MixerChanged(int controlId, int comboIndex) {
  int a = 0, b = 0, c = 0, d = 0;
  re::VTGetVolumeIDs(&a, &b, &c, &d);
  Change change;
  // The id is compared with the last three of the four ids the mixer reports. The fourth adopts
  // the combo box's index, the third looks for a newly selected source and the second only moves
  // the slider. Any other id asks for nothing.
  if (controlId == d) {
    if (comboIndex >= 0) current_ = comboIndex;
    change.moveSlider = true;
  } else if (controlId == c) {
    // On a mixer that is neither mux nor mixer type, the selected flag is read inverted. The first
    // selected source other than current_ is taken and selected again.
    const bool invert = re::VTIsMixerMuxType() == 0 && re::VTIsMixerMixerType() == 0;
    for (int i = 0; i < static_cast<int>(names_.size()); ++i) {
      const bool selected = (re::VTIsCurrentInputSourceSelected(i) != 0) != invert;
      if (selected && i != current_) {
        current_ = i;
        re::VTSelectInputSource(i);
        change.showSource = true;
        change.moveSlider = true;
        break;
      }
    }
  } else if (controlId == b) {
    change.moveSlider = true;
  }
  return change;
}

void RecordSource::Restore() {
  if (!setUp_) return;
  if (restoreLevel_ >= 0) {
    const auto value = static_cast<uint32_t>(restoreLevel_);
    re::VTSetCurrentInputVolSetting(1, &value);
  }
  if (prior_ >= 0 && prior_ != current_) re::VTSelectInputSource(prior_);
  if (cdLineWasMuted_ && mutedLine_ >= 0) re::VTChangeMuteStatus(mutedLine_, 1);
  cdLineWasMuted_ = false;
  mutedLine_ = -1;
}

}  // namespace arl::analog
