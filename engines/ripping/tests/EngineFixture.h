// A disc-image folder registered in a private settings file, with helpers to find its drives.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "CdDrives.h"
#include "CdImage.h"
#include "Ripping.h"
#include "SettingsStore.h"
#include "TestSupport.h"

class ImageFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arl::SetSettingsFile(dir_.file("settings.ini"));
    std::filesystem::create_directories(images());
    arl::SettingsStore(arl::kGroupConfiguration).WriteString(arl::cd::kImageFolderSetting, images());
  }
  void TearDown() override { arl::SetSettingsFile(""); }

  std::string images() const { return dir_.file("images"); }

  // Drive index of the image `name`.cue after a rescan, -1 when it is not listed.
  static int DriveOf(const std::string& name) {
    const int n = ASPIGetNumCDDrives();
    for (int d = 0; d < n; ++d) {
      char letter = 0;
      char text[255] = {};
      if (ASPIGetDriveDetails(d, &letter, text) == 0 && std::strstr(text, (name + ".cue").c_str())) return d;
    }
    return -1;
  }

  // Polls the running extraction as the progress dialog does, until it ends.
  static int WaitForRip() {
    for (;;) {
      const int s = ASPIGetCDRippingStatus();
      if (s != 0 && s != 10) return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  arltest::TempDir dir_;
};
