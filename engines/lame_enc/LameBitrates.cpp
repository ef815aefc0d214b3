/*
 * Decides which constant MP3 bitrates the LAME encoder accepts for a WAV source. The header read
 * first requires 44 readable bytes, then takes the format from the WAV prober, accepting an empty
 * data chunk. A bitrate must pass LameBitrateAllowed's fixed rules and then a real beInitStream
 * with the MakeLameConfig record; that stream is closed at once. ProbeLameBitrate tests one
 * bitrate, while LameBitrateList reads the header once and tests every candidate in order.
 */
#include "LameBitrates.h"

#include <cstdio>
#include <cstring>

#include "WaveFile.h"

namespace arl {

BE_CONFIG MakeLameConfig(uint32_t sampleRate, uint16_t channels, int bitrateKbps) {
  BE_CONFIG config;
  // Zeroing first leaves every field not set below at 0, including the ABR fields and nQuality, so
  // the library falls back to the preset's quality.
  std::memset(&config, 0, sizeof config);
  auto& c = config.format.LHV1;
  config.dwConfig = BE_CONFIG_LAME;
  // The library refuses an LHV1 record whose version or size differs from these constants.
  c.dwStructVersion = CURRENT_STRUCT_VERSION;
  c.dwStructSize = CURRENT_STRUCT_SIZE;
  c.dwSampleRate = sampleRate;
  c.dwReSampleRate = 0;
  c.nMode = channels == 1 ? BE_MP3_MODE_MONO : BE_MP3_MODE_STEREO;
  // With VBR off only dwBitrate is used; setting the maximum to the same value keeps the record
  // consistent.
  c.dwBitrate = static_cast<uint32_t>(bitrateKbps);
  c.dwMaxBitrate = static_cast<uint32_t>(bitrateKbps);
  c.nPreset = LQP_HIGH_QUALITY;
  c.dwMpegVersion = MPEG1;
  c.dwPsyModel = 0;
  c.dwEmphasis = 0;
  // Any nonzero value counts as true, so the private and CRC bits are switched on.
  c.bPrivate = -1;  // all bits set
  c.bCRC = -1;
  c.bCopyright = 0;
  c.bOriginal = 0;
  // The info frame carries the encoder delay and padding, so a decoded file has exactly the
  // length of its source.
  c.bWriteVBRHeader = 1;
  c.bEnableVBR = 0;
  // Even with VBR off, the library range-checks nVBRQuality to 0..9, so it must not be left out of
  // range.
  c.nVBRQuality = 4;
  return config;
}

bool LameBitrateAllowed(uint32_t sampleRate, int bitrateKbps) {
  // Examples: 20 is refused at every rate; 24 is refused at 44100 Hz but allowed at 32000 Hz; 192
  // is refused at 22050 Hz but allowed at 32000 Hz.
  if (bitrateKbps <= 20) return false;
  if (sampleRate >= 44100 && bitrateKbps <= 24) return false;
  if (sampleRate >= 8000 && sampleRate <= 22050 && bitrateKbps > 160) return false;
  return true;
}

LameProbe ReadLameSourceHeader(const std::string& source, LameSourceHeader& header) {
  std::FILE* file = std::fopen(source.c_str(), "rb");
  if (file == nullptr) return LameProbe::NotOpened;
  unsigned char bytes[44];
  const size_t got = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  // A file too short for a 44-byte header is reported before any chunk parsing.
  if (got < sizeof bytes) return LameProbe::ReadError;
  // The format comes from the "fmt " chunk wherever it lies (other chunks may come first); an
  // empty data chunk still tells the format.
  WaveFormat format;
  const int code = ProbeWaveFormat(source, format);
  // An empty data chunk still yields a usable format, so it counts like success.
  if (code != kWaveOk && code != kWaveEmptyData) return LameProbe::NotSupported;
  header.channels = format.channels;
  header.sampleRate = format.samplesPerSec;
  header.bitsPerSample = format.bitsPerSample;
  return LameProbe::Supported;
}

bool LameAcceptsBitrate(const LameEncApi& api, const LameSourceHeader& header, int bitrateKbps) {
  if (!LameBitrateAllowed(header.sampleRate, bitrateKbps)) return false;
  const BE_CONFIG config = MakeLameConfig(header.sampleRate, header.channels, bitrateKbps);
  uint32_t samples = 0, bufferSize = 0;
  HBE_STREAM stream = 0;
  // The stream exists only to ask the library; the returned chunk and buffer sizes are discarded
  // and the stream is closed straight away.
  if (api.beInitStream(&config, &samples, &bufferSize, &stream) != BE_ERR_SUCCESSFUL) return false;
  api.beCloseStream(stream);
  return true;
}

LameProbe ProbeLameBitrate(const LameEncApi* api, const std::string& source, int bitrateKbps) {
  if (api == nullptr) return LameProbe::NotSupported;
  LameSourceHeader header;
  const LameProbe read = ReadLameSourceHeader(source, header);
  if (read != LameProbe::Supported) return read;
  return LameAcceptsBitrate(*api, header, bitrateKbps) ? LameProbe::Supported : LameProbe::NotSupported;
}

std::vector<int> LameBitrateList(const LameEncApi* api, const std::string& source, LameProbe* problem) {
  std::vector<int> list;
  // Because problem is set to Supported first, a null api yields an empty list with Supported, not
  // an error code.
  if (problem != nullptr) *problem = LameProbe::Supported;
  if (api == nullptr) return list;
  LameSourceHeader header;
  const LameProbe read = ReadLameSourceHeader(source, header);
  if (read != LameProbe::Supported) {
    if (problem != nullptr) *problem = read;
    return list;
  }
  // Each candidate opens and closes one encoder stream, and the order of kMp3CandidateBitrates is
  // kept.
  for (int bitrate : kMp3CandidateBitrates)
    if (LameAcceptsBitrate(*api, header, bitrate)) list.push_back(bitrate);
  return list;
}

}  // namespace arl
