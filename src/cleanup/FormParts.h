// What the clean-up forms share: the "Veltrane Vocal Reducer" heading.
#pragma once

class QLabel;
class QWidget;

// The bold heading label (object name "HeadingLabel") on `parent`.
QLabel* MakeVocalReducerHeading(QWidget* parent);
