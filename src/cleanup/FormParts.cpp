/*
 * Builds the shared bold heading label, with its point size scaled to 1.4 times the label's
 * default.
 */
#include "FormParts.h"

#include <QLabel>

QLabel* MakeVocalReducerHeading(QWidget* parent) {
  auto* heading = new QLabel(QStringLiteral("Veltrane Vocal Reducer"), parent);
  heading->setObjectName(QStringLiteral("HeadingLabel"));
  QFont font = heading->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.4);
  heading->setFont(font);
  return heading;
}
