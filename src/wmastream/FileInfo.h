// FileInfo: fills the WMA file information record from a file's header.
#pragma once

#include "WmaStream.h"

namespace wmastream {

// 0, or WMA_ERR_FILE_INFO.
int ReadFileInfo(WmaFileInfo& info);

}  // namespace wmastream
