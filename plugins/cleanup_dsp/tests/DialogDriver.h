// Answers the next clean-up settings dialog from a timer: sets named spin boxes and accepts, or
// cancels. Records the caption and the group title it saw.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QTimer>

#include <map>

namespace arltest {

struct DialogAnswer {
  bool accept = true;
  std::map<QString, double> values;
  QString seenCaption, seenGroup;
  std::map<QString, double> seenValues;
};

inline void AnswerNextDialog(DialogAnswer& answer) {
  QTimer::singleShot(0, [&answer] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(w);
      if (!dialog || !dialog->isVisible()) continue;
      answer.seenCaption = dialog->windowTitle();
      if (auto* group = dialog->findChild<QGroupBox*>()) answer.seenGroup = group->title();
      for (auto* box : dialog->findChildren<QDoubleSpinBox*>()) answer.seenValues[box->objectName()] = box->value();
      for (const auto& [name, value] : answer.values)
        if (auto* box = dialog->findChild<QDoubleSpinBox*>(name)) box->setValue(value);
      answer.accept ? dialog->accept() : dialog->reject();
      return;
    }
  });
}

}  // namespace arltest
