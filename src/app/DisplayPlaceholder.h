// Stand-in for the waveform display, the overview and the time scale at their places in the
// editor window until those controls are put there: a coloured area with an optional text.
#pragma once

#include <QColor>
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
      p.setPen(foreground_);
      p.drawText(rect(), Qt::AlignCenter, text_);
    }
  }

 private:
  QColor background_ = Qt::black;
  QColor foreground_ = Qt::white;
  QString text_;
};
