// The turns of the Qt event loop while a benchmark's action runs: a 1 ms timer notes each turn,
// and the longest gap between two turns is how long the window did not answer.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "BenchMeasure.h"

namespace arlbench {

class EventLoopTurns {
 public:
  // The longest gap in ms, and when it began (ms after the first mark).
  struct Gap {
    double ms = 0;
    double atMs = 0;
  };

  // `onTurn`, when given, runs at every noted turn of the loop as well.
  explicit EventLoopTurns(std::function<void()> onTurn = {}) : onTurn_(std::move(onTurn)) {
    turns_.reserve(1 << 20);
    ticker_.setInterval(1);
    QObject::connect(&ticker_, &QTimer::timeout, [this] {
      turns_.push_back(Now());
      if (onTurn_) onTurn_();
    });
    ticker_.start();
  }

  // Notes a turn now (the start and the end of the action) and returns its time.
  double Mark() {
    const double t = Now();
    if (!marked_) first_ = t;
    marked_ = true;
    turns_.push_back(t);
    return t;
  }

  void Stop() { ticker_.stop(); }

  Gap Longest() const {
    Gap g;
    for (std::size_t i = 1; i < turns_.size(); ++i) {
      const double gap = (turns_[i] - turns_[i - 1]) * 1000.0;
      if (gap > g.ms) {
        g.ms = gap;
        g.atMs = (turns_[i - 1] - first_) * 1000.0;
      }
    }
    return g;
  }

 private:
  std::function<void()> onTurn_;
  std::vector<double> turns_;
  QTimer ticker_;
  bool marked_ = false;
  double first_ = 0;
};

}  // namespace arlbench
