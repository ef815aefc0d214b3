// The record source of analog ripping: the set-up made once per program run (find the CD line,
// select it, take the saved level, unmute the CD line), the record level in slider units, the
// answers to the ripping mixer's change notifications, and the restore when the Rip window
// closes. Works on the analog-ripping mixer of the sound server.
#pragma once

#include <string>
#include <vector>

namespace arl::analog {

inline constexpr const char* kCdSourceSetting = "CD Source";
inline constexpr const char* kVolumeSavedSetting = "Volume Saved";

class RecordSource {
 public:
  struct SetUpResult {
    int code = 0;            // 0, or the mixer code that ended the set-up
    bool chooseSource = false;  // no CD line anywhere: the record-source dialog must be shown
  };

  // Runs the set-up (each call runs it again; the Rip window calls it once per program run).
  SetUpResult SetUp();
  bool IsSetUp() const { return setUp_; }

  const std::vector<std::string>& Names() const { return names_; }
  int Prior() const { return prior_; }
  int CdSource() const { return cdSource_; }
  int Current() const { return current_; }
  void SetCurrent(int index) { current_ = index; }
  bool CdLineWasMuted() const { return cdLineWasMuted_; }

  // Selects a line in the mixer, remembers its level as the one to restore, makes it current.
  int Select(int index);
  // The record-source dialog's choice: selected as above and written to "CD Source".
  int Choose(int index);

  // The mixer's record level as a slider level (0..255, 255 loudest); -1 when it cannot be read.
  int Level() const;
  int SetLevel(int level);

  // What a change notification ($03D1 with the control id) asks of the window.
  struct Change {
    bool moveSlider = false;
    bool showSource = false;  // Current() changed and is to be shown in the combo box
  };
  // comboIndex: the item the combo box shows now (for the CD line's notification).
  Change MixerChanged(int controlId, int comboIndex);

  // Restores the level and the prior source and mutes the CD line again when the set-up
  // unmuted it (the Rip window closing).
  void Restore();

 private:
  std::vector<std::string> names_;
  int prior_ = -1;
  int cdSource_ = -1;
  int current_ = -1;
  int restoreLevel_ = -1;  // mixer value of the selected source before the program changed it
  int mutedLine_ = -1;
  bool cdLineWasMuted_ = false;
  bool setUp_ = false;
};

}  // namespace arl::analog
