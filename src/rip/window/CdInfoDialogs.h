// The CD information component's dialogs behind one seam: the disc-choice dialog for several
// candidates, the disc-information dialog (shows and edits artist, album, year, genre and the
// titles), the Options dialog (providers, their order, servers, timeout) and the About box.
// The program shows real dialogs; tests install a scripted seam.
#pragma once

#include <vector>

#include "CdInfoLookup.h"
#include "CdInfoTypes.h"

class QWidget;

namespace arl::rip {

class CdInfoUi {
 public:
  virtual ~CdInfoUi() = default;
  // Index of the chosen disc, -1 when none was chosen.
  virtual int ChooseDisc(QWidget* parent, const std::vector<DiscInfo>& discs) = 0;
  // Lets the user see and edit `disc` (with `tracks` title rows); true when accepted.
  virtual bool EditDisc(QWidget* parent, DiscInfo& disc, int tracks) = 0;
  virtual bool EditOptions(QWidget* parent, LookupOptions& options) = 0;
  virtual void About(QWidget* parent) = 0;
};

// The seam in use (the real dialogs unless a test installed another). Returns the previous one.
CdInfoUi& CdInfoDialogs();
CdInfoUi* SetCdInfoUi(CdInfoUi* ui);

}  // namespace arl::rip
