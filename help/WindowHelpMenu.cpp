/*
 * Builds a window's Help menu: a topics action on F1 that opens the given help context, one action
 * per web item that opens its page, then a separator and an About action. Every connection uses
 * the window as its context object, so the handlers are dropped when the window is destroyed.
 */
#include "WindowHelpMenu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "AboutBox.h"
#include "HelpWindow.h"

namespace arl {

void FillWindowHelpMenu(QMenu* help, QWidget* window, int context, const char* topicsCaption,
                        std::initializer_list<HelpMenuWebItem> webItems) {
  QAction* topics = help->addAction(QString::fromLatin1(topicsCaption));
  topics->setObjectName(QStringLiteral("HelpTopicsMenu"));
  topics->setShortcut(QKeySequence(Qt::Key_F1));
  QObject::connect(topics, &QAction::triggered, window, [context] { ShowHelp(context); });
  for (const HelpMenuWebItem& item : webItems) {
    QAction* action = help->addAction(QString::fromLatin1(item.caption));
    action->setObjectName(QString::fromLatin1(item.name));
    // The page is copied into a local so the lambda captures a value, not a reference into the
    // initializer list, which ends when this call returns.
    const WebPage page = item.page;
    QObject::connect(action, &QAction::triggered, window, [page] { OpenWebPage(page); });
  }
  help->addSeparator();
  QAction* about = help->addAction(QStringLiteral("&About Auralith..."));
  about->setObjectName(QStringLiteral("HelpAboutMenu"));
  QObject::connect(about, &QAction::triggered, window, [window] { ShowAboutBox(window); });
}

}  // namespace arl
