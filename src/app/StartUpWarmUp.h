// Work the first window needs, started on threads of their own as the program starts so that it is
// done, or under way, when the window is built: the font configuration (read by the first text the
// window lays out), and the decoding of the window's pictures once the application object exists.
#pragma once

#include <thread>

namespace arl {

// Reads the font configuration on its own thread; the destructor waits for it.
class TFontWarmUp {
 public:
  TFontWarmUp();
  ~TFontWarmUp();
  TFontWarmUp(const TFontWarmUp&) = delete;
  TFontWarmUp& operator=(const TFontWarmUp&) = delete;

 private:
  std::thread thread_;
};

// Decodes the buttons' and logos' pictures on their own thread. Made after the application
// object and gone before it: the destructor waits for the decoding and lets the pictures go.
class TPicturePreload {
 public:
  TPicturePreload();
  ~TPicturePreload();
  TPicturePreload(const TPicturePreload&) = delete;
  TPicturePreload& operator=(const TPicturePreload&) = delete;

  // Once the window is made: the pictures it did not use go, with the memory its making freed.
  static void WindowMade();
};

}  // namespace arl
