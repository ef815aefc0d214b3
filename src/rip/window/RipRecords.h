// The Rip window's records: one TTRACKINFO per listed audio track, one TFILELISTS per file ripped
// to the editor, one TCDDBinfo per drive with what the CD information lookup found.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CdInfoTypes.h"

struct TTRACKINFO {
  int32_t TrackNumber = 0;    // 1-based count of the listed audio tracks
  bool Ripped = false;        // ripped to the burn list
  std::string FilePath;       // work folder + row caption at listing time
  int32_t EnginePosition = 0; // 0-based table-of-contents position (data tracks counted)
  int32_t Seconds = 0;
};

struct TFILELISTS {
  std::string FilePath;
  int32_t RowIndex = 0;
};

struct TCDDBinfo {
  int32_t DriveNumber = 0;  // 1-based
  std::string Artist = "Not Available";
  std::string AlbumTitle = "Not Available";
  std::array<std::string, 100> TrackTitles;           // by track number; 0 unused
  bool InformationPresent = false;
  bool HasDisc = false;                               // the looked-up disc below is valid
  arl::rip::DiscInfo Disc;
  bool DiscChanged = false;
  std::array<std::vector<uint8_t>, 101> Id3Blocks;    // by track number; empty = none
  int32_t RowCount = 0;
};
