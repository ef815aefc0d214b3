/*
 * Decodes the audio stream of a local ASF file with FFmpeg into interleaved 16-bit PCM, mono or
 * stereo at the stream's rate, limited to a time range. Open reads header information through
 * FileReadStream, then gives the same stream to the ASF demuxer through a custom AVIOContext. It
 * picks the audio stream, opens a WMA decoder, fixes the output format and, when the range has a
 * start, seeks. ReadSample feeds packets to the decoder, and Impl::Convert resamples each frame
 * and trims it to the range, counted in output frames. Each public method that calls FFmpeg holds
 * a QuietFfmpegLog, so FFmpeg's messages from those calls are dropped.
 */
#include "WmaReader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <cstring>
#include <strings.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace wmastream {
namespace {

constexpr int kIoBufferSize = 64 * 1024;
// Stream rates above this make Open fail; a frame above it makes Convert fail.
constexpr int kMaxSampleRate = 384000;
// The range passed to Open is in 100-ns units: 10,000,000 per second.
constexpr int64_t kHundredNsPerSecond = 10000000;

// The Windows Media Audio family; nothing else is decoded from these files.
bool IsWmaCodec(AVCodecID id) {
  // Any other codec found in the file makes Open fail.
  switch (id) {
    case AV_CODEC_ID_WMAV1:
    case AV_CODEC_ID_WMAV2:
    case AV_CODEC_ID_WMAPRO:
    case AV_CODEC_ID_WMALOSSLESS:
    case AV_CODEC_ID_WMAVOICE:
      return true;
    default:
      return false;
  }
}

// FFmpeg's read callback: a negative result from the stream becomes EIO, and zero becomes
// AVERROR_EOF, since a return of 0 is not taken as the end.
int ReadPacket(void* opaque, uint8_t* buf, int size) {
  auto* stream = static_cast<FileReadStream*>(opaque);
  const int64_t got = stream->Read(buf, static_cast<size_t>(size));
  if (got < 0) return AVERROR(EIO);
  if (got == 0) return AVERROR_EOF;
  return static_cast<int>(got);
}

int64_t SeekStream(void* opaque, int64_t offset, int whence) {
  auto* stream = static_cast<FileReadStream*>(opaque);
  // AVSEEK_SIZE asks for the total size without moving.
  if ((whence & AVSEEK_SIZE) != 0) return stream->Size();
  // AVSEEK_FORCE is stripped so the stream only sees SEEK_SET, SEEK_CUR or SEEK_END.
  const int64_t pos = stream->Seek(offset, whence & ~AVSEEK_FORCE);
  return pos < 0 ? AVERROR(EINVAL) : pos;
}

// FFmpeg's messages about our files stay inside the library: while this library's code calls into
// FFmpeg on a thread, whatever FFmpeg logs there is dropped; messages of the host program's own
// use of FFmpeg (other threads, or outside our calls) go to FFmpeg's usual log.
thread_local int tQuietDepth = 0;

// Installed for the whole process, so it forwards every message made outside a guard to FFmpeg's
// default handler.
void LogCallback(void* avcl, int level, const char* format, va_list args) {
  if (tQuietDepth > 0) return;
  av_log_default_callback(avcl, level, format, args);
}

}  // namespace

QuietFfmpegLog::QuietFfmpegLog() {
  static std::once_flag installed;
  // Installed once, by the first guard ever built; later guards only raise the depth.
  std::call_once(installed, [] { av_log_set_callback(&LogCallback); });
  // A counter rather than a flag, so nested guards (Open calling Close) stay quiet until the
  // outermost guard ends.
  ++tQuietDepth;
}

QuietFfmpegLog::~QuietFfmpegLog() { --tQuietDepth; }

// A case-insensitive prefix test, so "https" and "HTTP" match too.
bool IsNetworkPath(const std::string& path) { return strncasecmp(path.c_str(), "http", 4) == 0; }

struct WmaReader::Impl {
  FileReadStream stream;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* decoder = nullptr;
  SwrContext* swr = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  // Index into format->streams; -1 until Open finds an audio stream.
  int audioIndex = -1;
  bool headerOk = false;
  AsfHeaderInfo header;
  PcmFormat output;
  bool hasOutput = false;

  // Range, in output sample frames; endFrame < 0 means to the end of the file.
  int64_t startFrame = 0;
  int64_t endFrame = -1;
  bool positionKnown = false;
  // Set by FirstFramePts only when the range has a start; it is subtracted from later time stamps
  // so the decoder delay cancels out.
  int64_t ptsOffset = 0;  // time stamp, in output frames, of the first frame decoded from the start
  int64_t position = 0;  // output sample frame at which the next decoded frame begins
  bool flushing = false;
  bool finished = false;

  // Input layout the resampler was set up for.
  AVChannelLayout swrInLayout{};
  // Together with swrInLayout, these decide whether the current resampler can be reused for the
  // next frame.
  int swrInRate = 0;
  int swrInFormat = -1;

  ~Impl() { Close(); }

  void Close() {
    // Can run more than once: each free call sets its pointer to null. The range and position
    // fields are left alone; Open resets them itself.
    av_channel_layout_uninit(&swrInLayout);
    swr_free(&swr);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    if (format != nullptr) avformat_close_input(&format);
    // With AVFMT_FLAG_CUSTOM_IO, avformat_close_input leaves the AVIO context alone, so it is
    // freed here after the demuxer. Its buffer is taken from io->buffer because FFmpeg may have
    // replaced the buffer handed in.
    if (io != nullptr) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    audioIndex = -1;
    hasOutput = false;
    headerOk = false;
  }

  // Output is always interleaved S16 at output.channels and output.sampleRate. The resampler is
  // rebuilt only when the frame's rate, sample format or layout differs from the last one it was
  // set up for.
  bool SetUpResampler(const AVFrame* f) {
    AVChannelLayout in{};
    if (f->ch_layout.nb_channels <= 0) return false;
    if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
      // A layout with unspecified order gets the default layout for its channel count, so the
      // resampler still knows how to downmix.
      av_channel_layout_default(&in, f->ch_layout.nb_channels);
    } else if (av_channel_layout_copy(&in, &f->ch_layout) < 0) {
      return false;
    }
    if (swr != nullptr && swrInRate == f->sample_rate && swrInFormat == f->format &&
        av_channel_layout_compare(&swrInLayout, &in) == 0) {
      // On reuse, the copy served only for the comparison.
      av_channel_layout_uninit(&in);
      return true;
    }
    swr_free(&swr);
    AVChannelLayout out{};
    av_channel_layout_default(&out, output.channels);
    const int rc = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, static_cast<int>(output.sampleRate), &in,
                                       static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&out);
    if (rc < 0 || swr_init(swr) < 0) {
      swr_free(&swr);
      av_channel_layout_uninit(&in);
      return false;
    }
    av_channel_layout_uninit(&swrInLayout);
    // swrInLayout takes ownership of `in`; the old layout was released on the line before.
    swrInLayout = in;
    swrInRate = f->sample_rate;
    swrInFormat = f->format;
    return true;
  }

  // The time stamp of the first frame decoded from the start of the file: the decoder's delay
  // makes it later than the audio it holds, by the same amount after a seek.
  int64_t FirstFramePts() {
    // Decodes from the current position until one frame comes out, reading at most 64 packets. Any
    // error, the end of file or a frame without a stamp gives 0, which means no correction.
    // Example: a stamp of 46 ms in a 1/1000 time base at 44100 Hz rescales to 2029 frames.
    for (int packets = 0; packets < 64; ++packets) {
      const int got = avcodec_receive_frame(decoder, frame);
      if (got == 0) {
        const int64_t pts = frame->pts;
        av_frame_unref(frame);
        if (pts == AV_NOPTS_VALUE) return 0;
        return av_rescale_q(pts, format->streams[audioIndex]->time_base,
                            AVRational{1, static_cast<int>(output.sampleRate)});
      }
      if (got != AVERROR(EAGAIN)) return 0;
      if (av_read_frame(format, packet) < 0) return 0;
      // Packets of other streams are passed over; a rejected packet is simply not decoded.
      if (packet->stream_index == audioIndex) avcodec_send_packet(decoder, packet);
      av_packet_unref(packet);
    }
    return 0;
  }

  // Converts the decoded frame into `block` and trims it to the range. False on failure.
  bool Convert(std::vector<uint8_t>& block) {
    // An empty frame gives an empty block and success; a frame with samples but a bad rate gives
    // failure.
    if (frame->nb_samples <= 0 || frame->sample_rate <= 0 || frame->sample_rate > kMaxSampleRate) {
      block.clear();
      return frame->nb_samples == 0;
    }
    if (!SetUpResampler(frame)) return false;
    // swr_get_out_samples bounds the output, including samples still buffered in the resampler.
    const int capacity = swr_get_out_samples(swr, frame->nb_samples);
    if (capacity < 0) return false;
    const size_t frameBytes = output.blockAlign;
    block.resize(static_cast<size_t>(capacity) * frameBytes);
    uint8_t* out = block.data();
    const int made = swr_convert(swr, &out, capacity, const_cast<const uint8_t**>(frame->extended_data),
                                 frame->nb_samples);
    if (made < 0) return false;
    block.resize(static_cast<size_t>(made) * frameBytes);

    // The position is set once, from the first converted frame. Without a range start it counts
    // from 0. With one, it is the frame's stamp in output frames minus ptsOffset. Example: a first
    // frame after the seek stamped 45000 with ptsOffset 2029 begins at 42971.
    if (!positionKnown) {
      position = 0;
      if (startFrame > 0 && frame->pts != AV_NOPTS_VALUE) {
        const AVRational tb = format->streams[audioIndex]->time_base;
        position = av_rescale_q(frame->pts, tb, AVRational{1, static_cast<int>(output.sampleRate)}) - ptsOffset;
      }
      positionKnown = true;
    }
    // Later frames advance the position by their converted length, not by their stamps.
    const int64_t begin = position;
    const int64_t end = position + made;
    position = end;
    // Example: begin 43008 and made 2048 give end 45056. With startFrame 44100, the kept frames
    // run from 44100 to 45056, so the first 1092 frames (4368 bytes in stereo) are dropped.
    int64_t keepFrom = std::max<int64_t>(begin, startFrame);
    int64_t keepTo = endFrame >= 0 ? std::min<int64_t>(end, endFrame) : end;
    if (keepTo <= keepFrom) {
      block.clear();
      // A block wholly before the start is skipped; only a block at or past the end marks the
      // reading finished.
      if (endFrame >= 0 && begin >= endFrame) finished = true;
      return true;
    }
    const size_t from = static_cast<size_t>(keepFrom - begin) * frameBytes;
    const size_t to = static_cast<size_t>(keepTo - begin) * frameBytes;
    // The tail is cut before the head, so `to` is still measured from the block's first byte.
    if (to < block.size()) block.resize(to);
    if (from > 0) block.erase(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(from));
    // Marks the end as soon as it is reached, so ReadSample stops without reading further packets.
    if (endFrame >= 0 && end >= endFrame) finished = true;
    return true;
  }
};

WmaReader::WmaReader() : impl_(std::make_unique<Impl>()) {}
WmaReader::~WmaReader() {
  // Freeing FFmpeg objects can log, so the destructor is quiet too.
  QuietFfmpegLog quiet;
  impl_.reset();
}

void WmaReader::Close() {
  QuietFfmpegLog quiet;
  impl_->Close();
}

bool WmaReader::HeaderInfo(AsfHeaderInfo& info) const {
  // True only when ReadAsfHeaderInfo succeeded during the last Open.
  if (!impl_->headerOk) return false;
  info = impl_->header;
  return true;
}

int WmaReader::AudioStreamNumber() const {
  if (impl_->audioIndex < 0) return 0;
  // Returns FFmpeg's id for the chosen stream, or 0 when there is no audio stream.
  return impl_->format->streams[impl_->audioIndex]->id;
}

bool WmaReader::GetOutputFormat(PcmFormat& format) const {
  if (!impl_->hasOutput) return false;
  format = impl_->output;
  return true;
}

bool WmaReader::Open(const std::string& path, uint64_t start100ns, uint64_t end100ns) {
  QuietFfmpegLog quiet;
  Impl& m = *impl_;
  // Reopening drops the previous file first; the decoding flags are reset here because Close
  // leaves them alone.
  m.Close();
  m.flushing = false;
  m.finished = false;
  m.positionKnown = false;
  m.position = 0;
  if (path.empty() || IsNetworkPath(path)) return false;
  if (m.stream.Open(path) != FileReadStream::OpenResult::kOk) return false;

  // A header that cannot be read is not fatal here; HeaderInfo then returns false.
  m.headerOk = ReadAsfHeaderInfo(m.stream, m.header);
  // Rewinds so the demuxer starts at byte 0 after the header was parsed.
  if (m.stream.Seek(0, SEEK_SET) != 0) return false;

  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
  if (buffer == nullptr) return false;
  // Read-only context whose opaque is m.stream; the stream lives inside Impl, so it lasts as long
  // as the context.
  m.io = avio_alloc_context(buffer, kIoBufferSize, 0, &m.stream, ReadPacket, nullptr, SeekStream);
  if (m.io == nullptr) {
    // The context was not created, so it never took the buffer, and the buffer is freed here
    // directly.
    av_free(buffer);
    return false;
  }
  m.format = avformat_alloc_context();
  if (m.format == nullptr) {
    m.Close();
    return false;
  }
  m.format->pb = m.io;
  m.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  // The demuxer is fixed to ASF; no format probing is done.
  const AVInputFormat* asf = av_find_input_format("asf");
  if (asf == nullptr || avformat_open_input(&m.format, nullptr, asf, nullptr) < 0) {
    // The pointer is cleared so Close does not close the demuxer a second time; the AVIO context
    // is still freed by Close.
    m.format = nullptr;  // freed by avformat_open_input on failure
    m.Close();
    return false;
  }

  for (unsigned i = 0; i < m.format->nb_streams; ++i) {
    // When there are several audio streams, the last one wins.
    if (m.format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) m.audioIndex = static_cast<int>(i);
  }
  for (unsigned i = 0; i < m.format->nb_streams; ++i) {
    // Every other stream is discarded, so the demuxer drops its packets.
    if (static_cast<int>(i) != m.audioIndex) m.format->streams[i]->discard = AVDISCARD_ALL;
  }

  m.packet = av_packet_alloc();
  m.frame = av_frame_alloc();
  if (m.packet == nullptr || m.frame == nullptr) {
    m.Close();
    return false;
  }
  // In this case no decoder exists, so ReadSample returns kFailed and GetOutputFormat returns
  // false.
  if (m.audioIndex < 0) return true;  // opened, but there is nothing to decode

  const AVCodecParameters* par = m.format->streams[m.audioIndex]->codecpar;
  const AVCodec* codec = IsWmaCodec(par->codec_id) ? avcodec_find_decoder(par->codec_id) : nullptr;
  if (codec == nullptr || par->sample_rate <= 0 || par->sample_rate > kMaxSampleRate ||
      par->ch_layout.nb_channels <= 0) {
    m.Close();
    return false;
  }
  m.decoder = avcodec_alloc_context3(codec);
  if (m.decoder == nullptr || avcodec_parameters_to_context(m.decoder, par) < 0 ||
      avcodec_open2(m.decoder, codec, nullptr) < 0) {
    m.Close();
    return false;
  }

  // Anything but mono becomes stereo; for example, 6 channels are downmixed by the resampler to 2,
  // with blockAlign 4.
  m.output.channels = static_cast<uint16_t>(par->ch_layout.nb_channels == 1 ? 1 : 2);
  m.output.sampleRate = static_cast<uint32_t>(par->sample_rate);
  m.output.bitsPerSample = 16;
  m.output.blockAlign = static_cast<uint16_t>(m.output.channels * 2);
  // For example, 44100 Hz stereo gives 44100 * 4 = 176400 bytes per second.
  m.output.avgBytesPerSec = m.output.sampleRate * m.output.blockAlign;
  m.hasOutput = true;

  const int64_t rate = par->sample_rate;
  // Frames = 100-ns units * rate / 10^7, with the time clamped first so the product stays within
  // int64. Example: 1.5 s = 15,000,000 units at 44100 Hz gives 66150.
  m.startFrame = static_cast<int64_t>(std::min<uint64_t>(start100ns, INT64_MAX / rate) * rate / kHundredNsPerSecond);
  m.endFrame = -1;
  // An end that is not after the start leaves the range open to the end of the file.
  if (end100ns > start100ns) {
    m.endFrame = static_cast<int64_t>(std::min<uint64_t>(end100ns, INT64_MAX / rate) * rate / kHundredNsPerSecond);
  }
  m.ptsOffset = 0;
  if (m.startFrame > 0) {
    // FirstFramePts must run before the seek, because it decodes from the start of the file.
    m.ptsOffset = m.FirstFramePts();
    AVStream* st = m.format->streams[m.audioIndex];
    // The target is in the stream's time base. A backward seek lands at or before it, and Convert
    // trims what comes before the start.
    const int64_t ts = av_rescale_q(m.startFrame, AVRational{1, static_cast<int>(rate)}, st->time_base);
    // A failed seek leaves the demuxer at the start; the frames before the range are dropped.
    if (av_seek_frame(m.format, m.audioIndex, ts, AVSEEK_FLAG_BACKWARD) < 0) {
      m.stream.Seek(0, SEEK_SET);
      avio_seek(m.io, 0, SEEK_SET);
    }
    // Drops whatever the decoder still holds from FirstFramePts or from before the seek.
    avcodec_flush_buffers(m.decoder);
  }
  return true;
}

WmaReader::ReadResult WmaReader::ReadSample(std::vector<uint8_t>& block) {
  QuietFfmpegLog quiet;
  Impl& m = *impl_;
  block.clear();
  if (m.decoder == nullptr || !m.hasOutput) return ReadResult::kFailed;
  // Drains decoded frames first and reads a packet only on EAGAIN, returning as soon as a frame
  // yields a non-empty block.
  while (!m.finished) {
    const int got = avcodec_receive_frame(m.decoder, m.frame);
    if (got == 0) {
      const bool ok = m.Convert(block);
      av_frame_unref(m.frame);
      if (!ok) return ReadResult::kFailed;
      if (!block.empty()) return ReadResult::kSample;
      // A frame that falls wholly outside the range leaves the block empty, so decoding goes on.
      continue;
    }
    if (got == AVERROR_EOF) break;
    if (got != AVERROR(EAGAIN)) return ReadResult::kFailed;
    // After the flush packet, EAGAIN means the decoder has nothing left.
    if (m.flushing) break;

    const int rc = av_read_frame(m.format, m.packet);
    if (rc == AVERROR_EOF) {
      // At the end of input, a null packet switches the decoder into draining.
      m.flushing = true;
      if (avcodec_send_packet(m.decoder, nullptr) < 0) break;
      continue;
    }
    if (rc < 0) return ReadResult::kFailed;
    if (m.packet->stream_index == m.audioIndex) {
      const int sent = avcodec_send_packet(m.decoder, m.packet);
      // A damaged packet is skipped, as players do; anything else ends the decoding.
      if (sent < 0 && sent != AVERROR_INVALIDDATA && sent != AVERROR(EAGAIN)) {
        av_packet_unref(m.packet);
        return ReadResult::kFailed;
      }
    }
    // The packet is released after every read, whatever its stream, before the next av_read_frame.
    av_packet_unref(m.packet);
  }
  // Set here as well, so later calls skip the loop and return kNoMoreSamples at once.
  m.finished = true;
  return ReadResult::kNoMoreSamples;
}

}  // namespace wmastream
