// The three exports of PCMtoWMA.
#include <atomic>
#include <cstring>
#include <new>
#include <string>

#include "AudioEncode.h"
#include "PCMtoWMA.h"
#include "WaveFile.h"
#include "WmaFormats.h"
#include "WmaSongInfo.h"

namespace {

// Writes a shared job word with an atomic store, so threads reading it see whole values.
void Store(int32_t* word, int32_t value) { std::atomic_ref<int32_t>(*word).store(value); }

// The source's format block, or a code.
int FormatsFor(const char* codecName, const void* sourceFormat, std::vector<pcmtowma::OutputFormat>& formats) {
  // The caller's block must hold at least WaveFormat::kBytes bytes, since that many are parsed
  // from it.
  if (codecName == nullptr || sourceFormat == nullptr) return PCMTOWMA_ERR_ARGUMENT;
  if (std::strcmp(codecName, PCMTOWMA_CODEC_NAME) != 0) return PCMTOWMA_ERR_CODEC;
  const auto format = arl::WaveFormat::Parse(static_cast<const uint8_t*>(sourceFormat), arl::WaveFormat::kBytes);
  // An empty list gives code 4, and the caller's count stays 0.
  formats = pcmtowma::OutputFormatsFor(format);
  return formats.empty() ? PCMTOWMA_ERR_NO_FORMAT : PCMTOWMA_OK;
}

// The source file's format block, read from its "fmt " chunk.
int SourceFormat(const std::string& source, arl::WaveFormat& format) {
  // Opens the file only to read its format and closes it again at once; failures are mapped as in
  // Encoder::Run.
  arl::WaveReader reader;
  const int opened = arl::OpenWaveForReading(source, reader);
  if (opened == arl::kWaveOk) {
    format = reader.format;
    arl::CloseWaveReader(reader);
    return PCMTOWMA_OK;
  }
  return opened == arl::kWaveNotPcm || opened == arl::kWaveEmptyData ? PCMTOWMA_ERR_NO_FORMAT : PCMTOWMA_ERR_OPEN;
}

// The formats are derived again from the file's own header, so formatIndex refers to the list that
// GetNumDestFormatsSupported returns for that same format.
int Convert(const char* source, const char* destination, int32_t formatIndex, const char* codecName,
            int32_t* progress, int32_t* cancel) {
  if (source == nullptr || destination == nullptr || codecName == nullptr || *source == '\0' || *destination == '\0')
    return PCMTOWMA_ERR_ARGUMENT;
  if (std::strcmp(codecName, PCMTOWMA_CODEC_NAME) != 0) return PCMTOWMA_ERR_CODEC;
  arl::WaveFormat format;
  if (const int code = SourceFormat(source, format); code != PCMTOWMA_OK) return code;
  const auto formats = pcmtowma::OutputFormatsFor(format);
  // An index outside the list for this source gives code 4.
  if (formatIndex < 0 || static_cast<size_t>(formatIndex) >= formats.size()) return PCMTOWMA_ERR_NO_FORMAT;
  const pcmtowma::OutputFormat& chosen = formats[static_cast<size_t>(formatIndex)];
  pcmtowma::EncodeTarget target;
  target.muxer = "asf";
  target.encoder = "wmav2";
  target.sampleRate = chosen.sampleRate;
  target.channels = chosen.channels;
  target.bitRate = chosen.bitRate;
  // The source's song information is written into the container's metadata.
  target.metadata = pcmtowma::ReadSongInfo(source);
  // Only progress and cancel are passed on; ConvertFileToWMA writes the status and result words.
  return pcmtowma::EncodeWavFile(source, destination, target, {progress, cancel});
}

}  // namespace

extern "C" {

PCMTOWMA_API int PCMTOWMA_CALL GetNumDestFormatsSupported(const char* codecName, const void* sourceFormat,
                                                          int32_t* count) {
  // Without a count there is nowhere to report to; in every other case *count is written: the
  // number of formats, or 0 on any failure.
  if (count == nullptr) return PCMTOWMA_ERR_ARGUMENT;
  *count = 0;
  try {
    std::vector<pcmtowma::OutputFormat> formats;
    const int code = FormatsFor(codecName, sourceFormat, formats);
    *count = static_cast<int32_t>(formats.size());
    return code;
  } catch (...) {
    return PCMTOWMA_ERR_COMPONENTS;
  }
}

PCMTOWMA_API int PCMTOWMA_CALL GetDestFormatDetail(const char* codecName, const void* sourceFormat, int32_t index,
                                                   char* text) {
  if (text == nullptr) return PCMTOWMA_ERR_ARGUMENT;
  // Emptied first, so any failure leaves an empty string.
  text[0] = '\0';
  try {
    std::vector<pcmtowma::OutputFormat> formats;
    if (const int code = FormatsFor(codecName, sourceFormat, formats); code != PCMTOWMA_OK) return code;
    if (index < 0 || static_cast<size_t>(index) >= formats.size()) return PCMTOWMA_ERR_NO_FORMAT;
    const std::string described = pcmtowma::Describe(formats[static_cast<size_t>(index)]);
    // Copies at most PCMTOWMA_DETAIL_SIZE - 1 characters and then terminates, so a long
    // description is cut short instead of overrunning the buffer.
    std::strncpy(text, described.c_str(), PCMTOWMA_DETAIL_SIZE - 1);
    text[PCMTOWMA_DETAIL_SIZE - 1] = '\0';
    return PCMTOWMA_OK;
  } catch (...) {
    return PCMTOWMA_ERR_COMPONENTS;
  }
}

PCMTOWMA_API int PCMTOWMA_CALL ConvertFileToWMA(const char* source, const char* destination, int32_t formatIndex,
                                                const char* codecName, int32_t* progress, int32_t* status,
                                                int32_t* cancel, int32_t* result) {
  // Without all four words neither status nor result can be reported, so code 1 is returned
  // without writing any of them.
  if (progress == nullptr || status == nullptr || cancel == nullptr || result == nullptr) return PCMTOWMA_ERR_ARGUMENT;
  // Progress is reset and the status set to running before any work.
  Store(progress, 0);
  Store(status, PCMTOWMA_STATUS_RUNNING);
  int code;
  try {
    code = Convert(source, destination, formatIndex, codecName, progress, cancel);
  } catch (const std::bad_alloc&) {
    code = PCMTOWMA_ERR_WRITE;
  } catch (...) {
    code = PCMTOWMA_ERR_COMPONENTS;
  }
  // The result word first: whoever sees the final status may read it at once.
  const bool cancelled = code == pcmtowma::kCancelled;
  Store(result, cancelled ? 0 : code);
  Store(status, cancelled ? PCMTOWMA_STATUS_CANCELLED
                          : (code == PCMTOWMA_OK ? PCMTOWMA_STATUS_FINISHED : PCMTOWMA_STATUS_FAILED));
  // A cancellation returns 0, like success; only the status word, 2, tells the two apart.
  return cancelled ? 0 : code;
}

}  // extern "C"
