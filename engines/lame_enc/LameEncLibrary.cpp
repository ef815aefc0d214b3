// The LAME encoder library: the classic stream interface over libmp3lame. Streams are kept in
// a table keyed by number, so a stale or forged handle is refused instead of dereferenced.
// No exception leaves an exported function.
#include <lame/lame.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "LameEncInterface.h"

namespace {

// Per-handle encoder state. The flushed flag is set once DeinitStream succeeds: after that,
// encoding and flushing are refused and WriteInfoTag is allowed. The destructor frees the
// libmp3lame flags when the last shared_ptr drops.
struct Stream {
  std::mutex lock;  // one call at a time per stream
  lame_global_flags* flags = nullptr;
  int channels = 2;
  uint32_t outputBufferSize = 0;
  bool infoTag = false;
  bool flushed = false;

  ~Stream() {
    if (flags != nullptr) lame_close(flags);
  }
};

// Maps handle numbers to streams under one mutex. The map lock is held only for lookup, insert or
// removal; never while encoding.
class StreamTable {
 public:
  HBE_STREAM Add(std::shared_ptr<Stream> stream) {
    std::lock_guard<std::mutex> guard(lock_);
    // At most 64 streams may be open; the next Add returns 0, which InitStream reports as
    // BE_ERR_NO_MORE_HANDLES.
    if (streams_.size() >= kMaxStreams) return 0;
    // The counter skips 0, which is never a valid handle, and numbers still in use once it wraps
    // past the largest uint32_t.
    do {
      ++next_;
    } while (next_ == 0 || streams_.count(next_) != 0);
    streams_[next_] = std::move(stream);
    return next_;
  }
  // Returning a shared_ptr copy keeps the stream alive for the rest of a call even if another
  // thread closes the handle meanwhile.
  std::shared_ptr<Stream> Find(HBE_STREAM handle) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = streams_.find(handle);
    return it == streams_.end() ? nullptr : it->second;
  }
  // The stream is destroyed when the returned pointer and any copies held by running calls are
  // gone.
  std::shared_ptr<Stream> Remove(HBE_STREAM handle) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = streams_.find(handle);
    if (it == streams_.end()) return nullptr;
    auto stream = std::move(it->second);
    streams_.erase(it);
    return stream;
  }

 private:
  static constexpr std::size_t kMaxStreams = 64;
  std::mutex lock_;
  std::map<HBE_STREAM, std::shared_ptr<Stream>> streams_;
  HBE_STREAM next_ = 0;
};

StreamTable& Streams() {
  static StreamTable table;
  return table;
}

// libmp3lame prints to stderr by default; a library must stay quiet.
void Silent(const char*, va_list) {}

// nQuality counts only if it is nonzero, its high byte is the complement of its low byte, and the
// low byte is at most 9. For example, 0xFD02 gives quality 2 and 0xFF00 gives 0, but 0x0002 falls
// back to the preset.
int QualityOf(const BE_CONFIG& config) {
  const auto& c = config.format.LHV1;
  const unsigned low = c.nQuality & 0xFFu;
  const unsigned high = (c.nQuality >> 8) & 0xFFu;
  if (c.nQuality != 0 && high == (~low & 0xFFu) && low <= 9) return static_cast<int>(low);
  switch (c.nPreset) {
    case LQP_LOW_QUALITY: return 9;
    case LQP_HIGH_QUALITY: return 2;
    case LQP_VOICE_QUALITY: return 5;
    default: return 5;  // LQP_NORMAL_QUALITY and everything else
  }
}

// Reads whichever record layout dwConfig names into locals with defaults, checks their ranges,
// applies them to the libmp3lame flags and runs lame_init_params. channels receives 1 or 2.
BE_ERR Configure(const BE_CONFIG& config, lame_global_flags* gf, int& channels) {
  if (config.dwConfig != BE_CONFIG_LAME && config.dwConfig != BE_CONFIG_MP3) return BE_ERR_INVALID_FORMAT;
  uint32_t rate = 0, resample = 0, bitrate = 0, maxBitrate = 0;
  int mode = BE_MP3_MODE_STEREO;
  bool vbr = false, writeTag = false, crc = false, priv = false, copyright = false, original = false;
  int vbrQuality = 4, quality = 5, vbrMethod = VBR_METHOD_DEFAULT;
  uint32_t abr = 0;
  uint32_t emphasis = 0;
  bool strict = false, noRes = false;
  // The LHV1 layout is accepted only with the exact struct version and size.
  if (config.dwConfig == BE_CONFIG_LAME) {
    const auto& c = config.format.LHV1;
    if (c.dwStructVersion != CURRENT_STRUCT_VERSION || c.dwStructSize != CURRENT_STRUCT_SIZE)
      return BE_ERR_INVALID_FORMAT_PARAMETERS;
    rate = c.dwSampleRate;
    resample = c.dwReSampleRate;
    mode = c.nMode;
    bitrate = c.dwBitrate;
    maxBitrate = c.dwMaxBitrate;
    vbr = c.bEnableVBR != 0;
    vbrQuality = c.nVBRQuality;
    vbrMethod = c.nVbrMethod;
    abr = c.dwVbrAbr_bps;
    writeTag = c.bWriteVBRHeader != 0;
    crc = c.bCRC != 0;
    priv = c.bPrivate != 0;
    copyright = c.bCopyright != 0;
    original = c.bOriginal != 0;
    emphasis = c.dwEmphasis;
    strict = c.bStrictIso != 0;
    noRes = c.bNoRes != 0;
    quality = QualityOf(config);
  } else {
    const auto& c = config.format.mp3;
    rate = c.dwSampleRate;
    mode = c.byMode;
    bitrate = c.wBitrate;
    crc = c.bCRC != 0;
    priv = c.bPrivate != 0;
    copyright = c.bCopyright != 0;
    original = c.bOriginal != 0;
  }
  // mode is checked to 0..3 because it indexes kModes below; a resample rate of 0 passes and lets
  // libmp3lame choose the output rate.
  if (rate < 8000 || rate > 48000 || resample > 48000 || mode < 0 || mode > 3 || bitrate < 8 || bitrate > 320 ||
      emphasis > 3 || vbrQuality < 0 || vbrQuality > 9)
    return BE_ERR_INVALID_FORMAT_PARAMETERS;

  // Every mode other than mono, dual channel included, encodes two input channels.
  channels = mode == BE_MP3_MODE_MONO ? 1 : 2;
  // The libmp3lame setters return 0 on success, so ORing their results leaves ok nonzero if any
  // one of them failed.
  int ok = 0;
  ok |= lame_set_errorf(gf, Silent);
  ok |= lame_set_debugf(gf, Silent);
  ok |= lame_set_msgf(gf, Silent);
  ok |= lame_set_in_samplerate(gf, static_cast<int>(rate));
  ok |= lame_set_out_samplerate(gf, static_cast<int>(resample));
  ok |= lame_set_num_channels(gf, channels);
  // The array order matches the BE_MP3_MODE_* values 0 to 3.
  static constexpr MPEG_mode kModes[] = {STEREO, JOINT_STEREO, DUAL_CHANNEL, MONO};
  ok |= lame_set_mode(gf, kModes[mode]);
  ok |= lame_set_quality(gf, quality);
  ok |= lame_set_error_protection(gf, crc ? 1 : 0);
  ok |= lame_set_extension(gf, priv ? 1 : 0);
  ok |= lame_set_copyright(gf, copyright ? 1 : 0);
  ok |= lame_set_original(gf, original ? 1 : 0);
  ok |= lame_set_emphasis(gf, static_cast<int>(emphasis));
  ok |= lame_set_strict_ISO(gf, strict ? 1 : 0);
  ok |= lame_set_disable_reservoir(gf, noRes ? 1 : 0);
  ok |= lame_set_bWriteVbrTag(gf, writeTag ? 1 : 0);
  if (!vbr) {
    ok |= lame_set_VBR(gf, vbr_off);
    ok |= lame_set_brate(gf, static_cast<int>(bitrate));
  } else {
    // VBR needs a maximum no lower than dwBitrate, which serves as the minimum, and no higher than
    // 320.
    if (maxBitrate < bitrate || maxBitrate > 320) return BE_ERR_INVALID_FORMAT_PARAMETERS;
    if (vbrMethod == VBR_METHOD_ABR) {
      // The ABR target is given in bit/s and passed in kbit/s: 128000 becomes 128.
      if (abr < 8000 || abr > 320000) return BE_ERR_INVALID_FORMAT_PARAMETERS;
      ok |= lame_set_VBR(gf, vbr_abr);
      ok |= lame_set_VBR_mean_bitrate_kbps(gf, static_cast<int>(abr / 1000));
    } else {
      ok |= lame_set_VBR(gf, vbr_default);
      ok |= lame_set_VBR_q(gf, vbrQuality);
    }
    ok |= lame_set_VBR_min_bitrate_kbps(gf, static_cast<int>(bitrate));
    ok |= lame_set_VBR_max_bitrate_kbps(gf, static_cast<int>(maxBitrate));
  }
  if (ok != 0) return BE_ERR_INVALID_FORMAT_PARAMETERS;
  if (lame_init_params(gf) < 0) return BE_ERR_INVALID_FORMAT_PARAMETERS;
  // libmp3lame moves a constant bitrate the chosen output rate cannot carry to the nearest one
  // it can; the caller asked for this bitrate, so such a configuration is refused.
  if (!vbr && lame_get_brate(gf) != static_cast<int>(bitrate)) return BE_ERR_INVALID_FORMAT_PARAMETERS;
  return BE_ERR_SUCCESSFUL;
}

BE_ERR InitStream(const BE_CONFIG* config, uint32_t* samples, uint32_t* bufferSize, PHBE_STREAM handle) {
  if (config == nullptr || samples == nullptr || bufferSize == nullptr || handle == nullptr)
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  *handle = 0;
  auto stream = std::make_shared<Stream>();
  stream->flags = lame_init();
  // If Configure fails below, the Stream destructor still releases these flags when the local
  // pointer goes out of scope.
  if (stream->flags == nullptr) return BE_ERR_NO_MORE_HANDLES;
  const BE_ERR err = Configure(*config, stream->flags, stream->channels);
  if (err != BE_ERR_SUCCESSFUL) return err;
  const uint32_t frame = static_cast<uint32_t>(lame_get_framesize(stream->flags));
  // A chunk is one frame times the channel count: a 1152-sample stereo frame gives 2304 samples
  // and a buffer of 2304 + 576 + 7200 = 10080 bytes.
  const uint32_t chunkSamples = frame * static_cast<uint32_t>(stream->channels);
  // Room for the worst case of a chunk as large as chunkSamples frames (callers that size
  // their chunk as samples × block align pass that many frames), as libmp3lame documents it.
  stream->outputBufferSize = chunkSamples + chunkSamples / 4 + 7200;
  stream->infoTag = lame_get_bWriteVbrTag(stream->flags) != 0;
  // If the table is full, the local pointer is the only owner, so the encoder is freed on return.
  const HBE_STREAM id = Streams().Add(stream);
  if (id == 0) return BE_ERR_NO_MORE_HANDLES;
  *samples = chunkSamples;
  *bufferSize = stream->outputBufferSize;
  *handle = id;
  return BE_ERR_SUCCESSFUL;
}

// count is the total number of samples across channels and must divide evenly by the channel
// count. Stereo 2304 gives 1152 frames, stereo 3 is refused, and 0 succeeds with nothing written.
BE_ERR EncodeChunk(HBE_STREAM handle, uint32_t count, const int16_t* samples, uint8_t* output, uint32_t* written) {
  auto stream = Streams().Find(handle);
  if (!stream) return BE_ERR_INVALID_HANDLE;
  // written is zeroed before any later check, so every error from here on leaves it at 0.
  if (written == nullptr || output == nullptr || (samples == nullptr && count != 0))
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  *written = 0;
  // The per-stream lock makes concurrent calls on one handle take turns; streams with different
  // handles encode in parallel.
  std::lock_guard<std::mutex> guard(stream->lock);
  if (stream->flushed) return BE_ERR_INVALID_HANDLE;
  if (count % static_cast<uint32_t>(stream->channels) != 0) return BE_ERR_INVALID_FORMAT_PARAMETERS;
  const int frames = static_cast<int>(count / static_cast<uint32_t>(stream->channels));
  if (frames == 0) return BE_ERR_SUCCESSFUL;
  const int size = static_cast<int>(stream->outputBufferSize);
  int result = 0;
  if (stream->channels == 2) {
    // libmp3lame reads but never writes the samples; its prototype just lacks the const.
    result = lame_encode_buffer_interleaved(stream->flags, const_cast<int16_t*>(samples), frames, output, size);
  } else {
    // For mono, the same buffer is passed as both channel arguments.
    result = lame_encode_buffer(stream->flags, samples, samples, frames, output, size);
  }
  // libmp3lame returns -1 when the output buffer is too small; every other negative result maps to
  // invalid parameters.
  if (result == -1) return BE_ERR_BUFFER_TOO_SMALL;
  if (result < 0) return BE_ERR_INVALID_FORMAT_PARAMETERS;
  *written = static_cast<uint32_t>(result);
  return BE_ERR_SUCCESSFUL;
}

// Flushes at most once. The stream stays in the table until beCloseStream, so WriteInfoTag can
// still find it.
BE_ERR DeinitStream(HBE_STREAM handle, uint8_t* output, uint32_t* written) {
  auto stream = Streams().Find(handle);
  if (!stream) return BE_ERR_INVALID_HANDLE;
  if (written == nullptr || output == nullptr) return BE_ERR_INVALID_FORMAT_PARAMETERS;
  *written = 0;
  std::lock_guard<std::mutex> guard(stream->lock);
  if (stream->flushed) return BE_ERR_INVALID_HANDLE;
  const int result = lame_encode_flush(stream->flags, output, static_cast<int>(stream->outputBufferSize));
  if (result == -1) return BE_ERR_BUFFER_TOO_SMALL;
  if (result < 0) return BE_ERR_INVALID_FORMAT_PARAMETERS;
  stream->flushed = true;
  *written = static_cast<uint32_t>(result);
  return BE_ERR_SUCCESSFUL;
}

// Length of an ID3v2 tag at the start of the file (0 when there is none).
long Id3v2Length(std::FILE* file) {
  unsigned char header[10];
  // When the header cannot be read, the file is treated as having no tag, so the frame is looked
  // for at offset 0.
  if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(header, 1, sizeof header, file) != sizeof header) return 0;
  if (std::memcmp(header, "ID3", 3) != 0) return 0;
  long size = 0;
  for (int i = 6; i < 10; ++i) {
    if (header[i] & 0x80) return 0;
    size = (size << 7) | header[i];
  }
  return size + 10 + ((header[5] & 0x10) ? 10 : 0);
}

// Needs a flushed stream. It succeeds without touching the file when the tag was not requested or
// libmp3lame produced none; otherwise it overwrites the first frame after any ID3v2 tag.
BE_ERR WriteInfoTag(HBE_STREAM handle, const char* fileName) {
  auto stream = Streams().Find(handle);
  if (!stream) return BE_ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> guard(stream->lock);
  if (!stream->flushed) return BE_ERR_INVALID_FORMAT_PARAMETERS;
  if (!stream->infoTag) return BE_ERR_SUCCESSFUL;
  if (fileName == nullptr) return BE_ERR_INVALID_FORMAT_PARAMETERS;
  unsigned char frame[2880];
  const size_t size = lame_get_lametag_frame(stream->flags, frame, sizeof frame);
  // libmp3lame reserves no frame when one at the stream's constant bitrate is too small for
  // the tag (low bitrates of the lower sample rates); those files carry no tag.
  if (size == 0) return BE_ERR_SUCCESSFUL;
  // A size larger than the buffer means the tag did not fit, so nothing is written.
  if (size > sizeof frame) return BE_ERR_INVALID_FORMAT_PARAMETERS;
  std::FILE* file = std::fopen(fileName, "r+b");
  if (file == nullptr) return BE_ERR_INVALID_FORMAT_PARAMETERS;
  const long start = Id3v2Length(file);
  // The reserved frame must be where the tag goes: a frame sync of the same length.
  unsigned char present[4] = {};
  // Byte 0 must be the 0xFF sync. Byte 1 is compared without its protection bit, and byte 2 only
  // in its bitrate and sample rate bits, so a frame that differs only in padding or the private
  // bit still matches.
  bool ok = std::fseek(file, start, SEEK_SET) == 0 && std::fread(present, 1, 4, file) == 4 &&
            present[0] == 0xFF && (present[1] & 0xFE) == (frame[1] & 0xFE) && (present[2] & 0xFC) == (frame[2] & 0xFC);
  ok = ok && std::fseek(file, start, SEEK_SET) == 0 && std::fwrite(frame, 1, size, file) == size;
  // Buffered writes can fail only at close, so the close result counts toward success.
  ok = (std::fclose(file) == 0) && ok;
  return ok ? BE_ERR_SUCCESSFUL : BE_ERR_INVALID_FORMAT_PARAMETERS;
}

}  // namespace

extern "C" {

// Each exported wrapper catches every exception so none crosses the C boundary; a failed
// allocation while opening a stream reports BE_ERR_NO_MORE_HANDLES.
BE_EXPORT BE_ERR BE_CALL beInitStream(const BE_CONFIG* pbeConfig, uint32_t* dwSamples, uint32_t* dwBufferSize,
                                      PHBE_STREAM phbeStream) {
  try {
    return InitStream(pbeConfig, dwSamples, dwBufferSize, phbeStream);
  } catch (...) {
    return BE_ERR_NO_MORE_HANDLES;
  }
}

BE_EXPORT BE_ERR BE_CALL beEncodeChunk(HBE_STREAM hbeStream, uint32_t nSamples, const int16_t* pSamples,
                                       uint8_t* pOutput, uint32_t* pdwOutput) {
  try {
    return EncodeChunk(hbeStream, nSamples, pSamples, pOutput, pdwOutput);
  } catch (...) {
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  }
}

BE_EXPORT BE_ERR BE_CALL beDeinitStream(HBE_STREAM hbeStream, uint8_t* pOutput, uint32_t* pdwOutput) {
  try {
    return DeinitStream(hbeStream, pOutput, pdwOutput);
  } catch (...) {
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  }
}

// Closing works before or after a flush; a second close of the same handle returns
// BE_ERR_INVALID_HANDLE.
BE_EXPORT BE_ERR BE_CALL beCloseStream(HBE_STREAM hbeStream) {
  try {
    return Streams().Remove(hbeStream) ? BE_ERR_SUCCESSFUL : BE_ERR_INVALID_HANDLE;
  } catch (...) {
    return BE_ERR_INVALID_HANDLE;
  }
}

BE_EXPORT BE_ERR BE_CALL beWriteInfoTag(HBE_STREAM hbeStream, const char* lpszFileName) {
  try {
    return WriteInfoTag(hbeStream, lpszFileName);
  } catch (...) {
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  }
}

// Zeroing first leaves the reserved bytes and the MMX flag at 0; snprintf cuts the homepage text
// to fit its 129-byte field.
BE_EXPORT void BE_CALL beVersion(PBE_VERSION pbeVersion) {
  if (pbeVersion == nullptr) return;
  std::memset(pbeVersion, 0, sizeof *pbeVersion);
  lame_version_t engine{};
  get_lame_version_numerical(&engine);
  // The DLL version and date fields are fixed values; only the engine version and alpha and beta
  // levels come from libmp3lame.
  pbeVersion->byDLLMajorVersion = 1;
  pbeVersion->byDLLMinorVersion = 32;
  pbeVersion->byMajorVersion = static_cast<uint8_t>(engine.major);
  pbeVersion->byMinorVersion = static_cast<uint8_t>(engine.minor);
  pbeVersion->byDay = 1;
  pbeVersion->byMonth = 1;
  pbeVersion->wYear = 2026;
  std::snprintf(pbeVersion->zHomepage, sizeof pbeVersion->zHomepage, "%s", get_lame_url());
  pbeVersion->byAlphaLevel = static_cast<uint8_t>(engine.alpha);
  pbeVersion->byBetaLevel = static_cast<uint8_t>(engine.beta);
}

}  // extern "C"
