// GetEffectInfo of the clean-up effects: the four texts and the parameter-block size.
#pragma once

#include <cstdint>

namespace arl::cleanup {

// Copies the texts (cut to fit the 256-byte buffers) and the size; 3 when a pointer is null.
int32_t FillEffectInfo(const char* name, const char* second, const char* third, const char* engineLibrary,
                       char* nameOut, char* secondOut, char* thirdOut, char* engineOut, uint32_t* sizeOut);

}  // namespace arl::cleanup
