/*
 * Reads ARL_TRACE_LOG once, on first use, and appends each traced line to that file, opening and
 * closing it per line; an empty variable turns tracing off.
 */
#include "TraceLog.h"

#include <QByteArray>
#include <QFile>

namespace arl {
namespace {

const QByteArray& TracePath() {
  static const QByteArray path = qgetenv("ARL_TRACE_LOG");
  return path;
}

}  // namespace

bool TraceEnabled() { return !TracePath().isEmpty(); }

void Trace(const std::string& line) {
  if (!TraceEnabled()) return;
  QFile file(QString::fromLocal8Bit(TracePath()));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  file.write(line.data(), static_cast<qint64>(line.size()));
  file.write("\n", 1);
}

}  // namespace arl
