// "Veltrane Vocal Reducer Playback": plays a file at once with a label, the toggle "&Start
// Playback Again" / "S&top Playback" and "E&xit" (Escape likewise); closing stops playback.
#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "AuditionPlayback.h"

class QLabel;
class QPushButton;

class TPlaybackForm : public QDialog {
  Q_OBJECT
 public:
  TPlaybackForm(arl::cleanup::PlaybackEndRoute& route, const std::string& file, arl::cleanup::PlayRange range,
                const QString& label, QWidget* parent = nullptr);
  ~TPlaybackForm() override;

  // Starts playing and, when that worked, shows the dialog until Exit or Escape: 0, or the
  // number of the failed start (nothing shown).
  int Run();

  QLabel* PlaybackLabel = nullptr;
  QPushButton* PlayButton = nullptr;
  QPushButton* ExitButton = nullptr;

  void done(int result) override;

 private:
  void ShowState(bool playing);

  std::unique_ptr<arl::cleanup::AuditionPlayback> playback_;
  QString label_;
};
