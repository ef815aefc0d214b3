// File > Batch Export: every open file, in the order opened, saved as MP3 (through the MP3
// export dialog) or WMA (through the WMA dialog twin) into one folder; the encoder settings are
// asked for the first file only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TBatchProcessParamSelectionForm;
class TWaveToMP3ConversionForm;
class TWMAExportFormForBurn;

namespace arl {

// What the batch needs to know of an open file.
struct BatchFile {
  std::string openedPath;  // as it was opened
  std::string workspace;   // its samples
  uint16_t channels = 2;
  uint32_t sampleRate = 44100;
  uint16_t bitsPerSample = 16;
};

struct BatchHooks {
  std::function<std::vector<BatchFile>()> files;  // in the order opened
  std::function<int()> currentIndex;              // -1: none
  std::function<void(int)> makeCurrent;
  std::function<void(int)> editSongInfo;          // the song information dialog for file i
  // MP3 batch, after the MP3 file was written: write file i's ID3v2 tag (or its ID3v1 tag when
  // it has none) to the MP3 file; false when it could not be written.
  std::function<bool(int, const std::string&)> writeTags;
  // The file now is the MP3 file: its path, MP3 kind, bitrate (kbit/s), unmodified.
  std::function<void(int, const std::string&, int)> becomeMp3;
  std::function<int(const std::string&)> mp3Bitrate;  // default: GetBitRateOfMp3File
  std::string tempFolder;
};

// Kilobytes a file needs at 320 kbit/s plus 10 percent.
uint64_t EstimatedBatchKilobytes(uint64_t workspaceBytes, const BatchFile& file);

// BatchExportMenuClick.
void BatchExport(TBatchProcessParamSelectionForm& settings, TWaveToMP3ConversionForm& mp3,
                 TWMAExportFormForBurn& wma, const BatchHooks& hooks);

}  // namespace arl
