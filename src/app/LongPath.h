// The long path form of a path named on the command line. On POSIX systems it is the canonical
// absolute path of an existing file or folder (empty when it does not exist); on Windows the
// drive letter is upper-cased and every component is replaced by the name the file system
// reports, a trailing separator kept.
#pragma once

#include <string>

namespace arl {

std::string LongPathForm(const std::string& path);

}  // namespace arl
