// The audition pages of the clean-up tools: TCCRUIForm (Center Channel Removal), TNSUIForm (Note
// Scrubber) and TMTSUIForm (Mono to Stereo). Each plays the result at once, toggles playback, and
// closes with its page result (1 keep, 4 try again, 5 convert to stereo, 2 cancel; Escape
// cancels). Help opens the vocal reducer's help on the page of its effect.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "AuditionPlayback.h"

class QLabel;
class QPushButton;

// The texts of one audition page.
struct AuditionTexts {
  const char* objectName;
  const char* caption;
  const char* playingLabel;
  const char* keep;
  const char* tryAgain;
  const char* convert;  // nullptr: no Convert to Stereo button
  const char* playToggle;
  int helpPage;         // page of the help dialog
};
// The texts of the page of a kind (16, 256, 4096); nullptr for another kind.
const AuditionTexts* AuditionTextsOf(int kind);

class TCleanUpAuditionForm : public QDialog {
  Q_OBJECT
 public:
  TCleanUpAuditionForm(const AuditionTexts& texts, arl::cleanup::PlaybackEndRoute& route, const std::string& result,
                       arl::cleanup::PlayRange range, QWidget* parent = nullptr);
  ~TCleanUpAuditionForm() override;

  // Shows the page modally, playing at once; the page result.
  int Run();

  // Help pressed: the page of the help dialog to show.
  std::function<void(int page)> onHelp;

  QLabel* HeadingLabel = nullptr;
  QLabel* PlaybackLabel = nullptr;
  QPushButton* KeepButton = nullptr;
  QPushButton* TryAgainButton = nullptr;
  QPushButton* ConvertButton = nullptr;  // Center Channel Removal only
  QPushButton* CancelButton = nullptr;
  QPushButton* HelpButton = nullptr;
  QPushButton* PlayButton = nullptr;

  void done(int result) override;
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void TogglePlayback();
  void ShowState(bool playing);

  const AuditionTexts& texts_;
  std::unique_ptr<arl::cleanup::AuditionPlayback> playback_;
  bool started_ = false;
};
