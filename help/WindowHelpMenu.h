// The Help menu of the Rip and Burn windows: the window's help topics (F1), the vendor's pages
// and the About box.
#pragma once

#include <initializer_list>

#include "WebPages.h"

class QMenu;
class QWidget;

namespace arl {

struct HelpMenuWebItem {
  const char* name;     // object name of the item
  const char* caption;
  WebPage page;
};

// Adds "topicsCaption" (F1, opens `context`), the web items, a separator and "&About Auralith...".
void FillWindowHelpMenu(QMenu* help, QWidget* window, int context, const char* topicsCaption,
                        std::initializer_list<HelpMenuWebItem> webItems);

}  // namespace arl
