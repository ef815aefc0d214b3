/*
 * The system family value lives in a file-scope variable. ComputeOsFamily only calculates a value,
 * and OsFamily returns 0 until SetOsFamily stores one.
 */
#include "OsFamily.h"

#include <QOperatingSystemVersion>

namespace arl {
namespace {
int g_family = 0;
}

int ComputeOsFamily() {
#ifdef Q_OS_WIN
  const QOperatingSystemVersion v = QOperatingSystemVersion::current();
  if (v.majorVersion() <= 4) return 4;
  if (v.majorVersion() == 5 && v.minorVersion() == 1) return 5;
  return 6;
#else
  return 0;
#endif
}

int OsFamily() { return g_family; }
void SetOsFamily(int family) { g_family = family; }

}  // namespace arl
