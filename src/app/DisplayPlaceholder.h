// Stand-in for the waveform display, the overview and the time scale at their places in the
// editor window until those controls are put there: a coloured area with an optional text.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <QWidget>

class TDisplayPlaceholder : public QWidget {
 public:
  explicit TDisplayPlaceholder(QWidget* parent = nullptr) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

  void SetBackground(const QColor& color) {
    background_ = color;
    update();
  }
  QColor Background() const { return background_; }
  // The text colour (the waveform colour for the waveform's base).
  void SetForeground(const QColor& color) {
    foreground_ = color;
    update();
  }
  void SetText(const QString& text) {
    text_ = text;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), background_);
    if (!text_.isEmpty()) {
      // As the waveform display writes its empty text: at (5, 5), 8-point, in the waveform colour.
      QFont f = font();
      f.setPointSize(8);
      p.setFont(f);
      p.setPen(foreground_);
      p.drawText(QPoint(5, 5 + p.fontMetrics().ascent()), text_);
    }
  }

 private:
  QColor background_ = Qt::black;
  QColor foreground_ = Qt::white;
  QString text_;
};
