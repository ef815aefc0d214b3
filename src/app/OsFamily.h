// The system version class the CD parts choose their engines by: 0 on every system other than
// Windows; on Windows 4, 5 or 6 for the NT family (5 for version 5.1, 4 up to version 4, 6 otherwise).
#pragma once

namespace arl {

// Computed once at start-up by the editor's early initialisation.
int ComputeOsFamily();
int OsFamily();
void SetOsFamily(int family);

}  // namespace arl
