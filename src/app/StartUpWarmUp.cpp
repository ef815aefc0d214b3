#include "StartUpWarmUp.h"

#ifdef ARL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Artwork.h"
#include "widgets/PngPicture.h"

namespace arl {

TFontWarmUp::TFontWarmUp() {
#ifdef ARL_HAVE_FONTCONFIG
  // The platform's font database reads the same configuration through fontconfig, which then finds
  // it loaded (it initialises once, safely from any thread).
  thread_ = std::thread([] { FcInit(); });
#endif
}

TFontWarmUp::~TFontWarmUp() {
  if (thread_.joinable()) thread_.join();
}

TPicturePreload::TPicturePreload() { PreloadPngPictures({ButtonFolder(), LogoFolder()}); }

TPicturePreload::~TPicturePreload() { DropPreloadedPictures(); }

void TPicturePreload::WindowMade() {
  DropPreloadedPictures();
#if defined(__GLIBC__)
  malloc_trim(0);  // the decoding thread's heap and what the window's making left free
#endif
}

}  // namespace arl
