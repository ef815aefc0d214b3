/*
 * Encodes a PCM WAV file with FFmpeg into a container file without exposing a half-written result.
 * EncodeWavFile creates a PartFile beside the destination, runs one Encoder on that path and
 * renames the file onto the destination only when the encoder returns PCMTOWMA_OK; on any other
 * result the PartFile destructor deletes it. Encoder::Run opens the WAV, calls Open to build the
 * muxer, encoder, resampler, FIFO, frame and packet, then loops over blocks: read, resample into
 * the FIFO, encode whole frames, and write packets through Drain. The caller's job words carry
 * progress out and a cancel request in, once per block.
 */
#include "AudioEncode.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

#include "PCMtoWMA.h"
#include "WaveFile.h"
#include "WmaFormats.h"

namespace pcmtowma {
namespace {

namespace fs = std::filesystem;

// Deleters for the unique_ptrs, so each FFmpeg object is released by its own free function on
// every return path of the Encoder.
struct CodecFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct SwrFree {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FifoFree {
  void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
// Closes the I/O context first if it is still open (Run closes it itself on success, and
// avio_closep nulls pb), then frees the format context.
struct OutputFree {
  void operator()(AVFormatContext* f) const {
    if (f->pb != nullptr) avio_closep(&f->pb);
    avformat_free_context(f);
  }
};

// A new empty file with a unique name beside `destination`; removed again unless kept.
class PartFile {
 public:
  // Builds ".<name>.XXXXXX" in the destination's folder, for example "/music/.a.wma.XXXXXX" for
  // "/music/a.wma", so that the final rename stays within one folder.
  explicit PartFile(const std::string& destination) {
    const fs::path dest(destination);
    std::string pattern = (dest.parent_path() / ("." + dest.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp creates the file under a unique name and writes that name back into the buffer; on
    // failure path_ stays empty, which EncodeWavFile checks.
    const int fd = mkstemp(name.data());
    if (fd < 0) return;
    // Only the name is kept; the muxer opens the file again by path.
    close(fd);
    path_ = name.data();
  }
  // Deletes the file unless MoveTo succeeded and cleared path_.
  ~PartFile() {
    if (!path_.empty()) {
      std::error_code ec;
      fs::remove(path_, ec);
    }
  }
  // Not copyable: two owners would delete the same file.
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  const std::string& path() const { return path_; }
  // Renames the file onto `destination`; false leaves it to be removed.
  bool MoveTo(const std::string& destination) {
    std::error_code ec;
    // On POSIX the rename replaces an existing destination in one step, so the destination holds
    // either the old file or the complete new one.
    fs::rename(path_, destination, ec);
    if (ec) return false;
    path_.clear();
    return true;
  }

 private:
  std::string path_;
};

// Used for a single encoding: Run calls Open first, and EncodeFifo and Drain rely on the objects
// that Open created.
class Encoder {
 public:
  Encoder(const EncodeTarget& target, const JobWords& words) : target_(target), words_(words) {}

  int Run(const std::string& source, const std::string& output);

 private:
  int Open(const arl::WaveFormat& in, const std::string& output);
  int EncodeFifo(bool flush);
  int Drain();
  // The cancel and progress words are plain int32_t owned by the caller and shared with its other
  // threads; atomic_ref gives atomic access to them without changing their type.
  bool Cancelled() const { return std::atomic_ref<int32_t>(*words_.cancel).load() != 0; }
  // Stores only on change, so a percent repeated over many blocks writes the shared word once.
  void Progress(int32_t percent) {
    if (percent != lastPercent_) std::atomic_ref<int32_t>(*words_.progress).store(percent);
    lastPercent_ = percent;
  }

  // A reference: the target must outlive the Encoder, as it does within EncodeWavFile.
  const EncodeTarget& target_;
  // The encoder's sample format, which is also the resampler's output format and the FIFO's
  // format.
  AVSampleFormat sampleFormat_ = AV_SAMPLE_FMT_NONE;
  JobWords words_;
  // -1, so the first Progress(0) always stores.
  int32_t lastPercent_ = -1;
  // Members are destroyed in reverse order, so the packet, frame, FIFO, resampler and codec are
  // freed before the muxer closes its file.
  std::unique_ptr<AVFormatContext, OutputFree> muxer_;
  std::unique_ptr<AVCodecContext, CodecFree> codec_;
  std::unique_ptr<SwrContext, SwrFree> resampler_;
  std::unique_ptr<AVAudioFifo, FifoFree> fifo_;
  std::unique_ptr<AVFrame, FrameFree> frame_;
  std::unique_ptr<AVPacket, PacketFree> packet_;
  AVStream* stream_ = nullptr;
  // Next presentation time, in samples: with a time base of 1/sample_rate, each frame's pts is the
  // number of samples sent before it.
  int64_t nextPts_ = 0;
};

int Encoder::Open(const arl::WaveFormat& in, const std::string& output) {
  const AVCodec* codec = avcodec_find_encoder_by_name(target_.encoder);
  if (codec == nullptr) return PCMTOWMA_ERR_CODEC;
  AVFormatContext* muxer = nullptr;
  // The muxer is chosen by its FFmpeg name; the file itself is opened later with avio_open.
  if (avformat_alloc_output_context2(&muxer, nullptr, target_.muxer, output.c_str()) < 0 || muxer == nullptr)
    return PCMTOWMA_ERR_COMPONENTS;
  muxer_.reset(muxer);

  codec_.reset(avcodec_alloc_context3(codec));
  if (!codec_) return PCMTOWMA_ERR_WRITE;
  // The encoder's first sample format; every encoder used here takes 16-bit or float samples.
  if (codec->sample_fmts == nullptr || codec->sample_fmts[0] == AV_SAMPLE_FMT_NONE) return PCMTOWMA_ERR_CODEC;
  // The first format the encoder lists is taken as is; the resampler converts the input to it.
  sampleFormat_ = codec->sample_fmts[0];
  codec_->sample_fmt = sampleFormat_;
  codec_->sample_rate = static_cast<int>(target_.sampleRate);
  codec_->bit_rate = target_.bitRate;
  // One tick per sample, for example 1/44100 at 44100 Hz.
  codec_->time_base = AVRational{1, codec_->sample_rate};
  // The default layout for the channel count: 1 gives mono, 2 stereo.
  av_channel_layout_default(&codec_->ch_layout, target_.channels);
  // Must be set before avcodec_open2, so that the encoder places its header data in extradata for
  // containers that want a global header.
  if ((muxer_->oformat->flags & AVFMT_GLOBALHEADER) != 0) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // A rate or bit rate that the encoder refuses gives code 4, as for an unusable source.
  if (avcodec_open2(codec_.get(), codec, nullptr) < 0) return PCMTOWMA_ERR_NO_FORMAT;

  stream_ = avformat_new_stream(muxer_.get(), nullptr);
  if (stream_ == nullptr || avcodec_parameters_from_context(stream_->codecpar, codec_.get()) < 0)
    return PCMTOWMA_ERR_WRITE;
  // avformat_write_header may change the stream's time base, which is why Drain rescales every
  // packet.
  stream_->time_base = codec_->time_base;
  // Set before the header is written, so the muxer can include the tags in it.
  for (const auto& [key, value] : target_.metadata) av_dict_set(&muxer_->metadata, key.c_str(), value.c_str(), 0);

  if (avio_open(&muxer_->pb, output.c_str(), AVIO_FLAG_WRITE) < 0) return PCMTOWMA_ERR_OPEN;
  if (avformat_write_header(muxer_.get(), nullptr) < 0) return PCMTOWMA_ERR_WRITE;

  AVChannelLayout inLayout;
  // The input layout comes only from the WAV's channel count; 8-bit samples are unsigned and every
  // other width is read as signed 16-bit, since IsUsableSource has limited the source before Open.
  av_channel_layout_default(&inLayout, in.channels);
  SwrContext* swr = nullptr;
  const int made = swr_alloc_set_opts2(&swr, &codec_->ch_layout, sampleFormat_, codec_->sample_rate, &inLayout,
                                       in.bitsPerSample == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16,
                                       static_cast<int>(in.samplesPerSec), 0, nullptr);
  // The temporary layout is released right after the call and before `made` is checked, so no
  // return path leaks it.
  av_channel_layout_uninit(&inLayout);
  // Ownership is taken before the checks, so a context that fails to initialise is still freed.
  resampler_.reset(swr);
  if (made < 0 || swr_init(swr) < 0) return PCMTOWMA_ERR_COMPONENTS;

  // An encoder that reports no fixed frame size gets 1024; the FIFO starts at four frames and
  // grows when av_audio_fifo_write needs more room.
  const int frameSize = codec_->frame_size > 0 ? codec_->frame_size : 1024;
  fifo_.reset(av_audio_fifo_alloc(sampleFormat_, target_.channels, frameSize * 4));
  frame_.reset(av_frame_alloc());
  packet_.reset(av_packet_alloc());
  if (!fifo_ || !frame_ || !packet_) return PCMTOWMA_ERR_WRITE;
  return PCMTOWMA_OK;
}

// Writes every packet the encoder has ready.
int Encoder::Drain() {
  for (;;) {
    // EAGAIN means the encoder wants more input, and EOF means it has been fully flushed; in both
    // cases there is nothing more to write for now.
    const int got = avcodec_receive_packet(codec_.get(), packet_.get());
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return PCMTOWMA_OK;
    if (got < 0) return PCMTOWMA_ERR_WRITE;
    // Converts timestamps from the codec's time base to the stream's, which the muxer may have
    // changed.
    av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    // av_interleaved_write_frame takes over the packet's data, so the same packet can receive the
    // next one.
    if (av_interleaved_write_frame(muxer_.get(), packet_.get()) < 0) return PCMTOWMA_ERR_WRITE;
  }
}

// Encodes whole frames from the FIFO; with `flush`, the rest as a last short frame too.
int Encoder::EncodeFifo(bool flush) {
  const int frameSize = codec_->frame_size > 0 ? codec_->frame_size : 1024;
  // Only full frames are sent until the flush, which sends the remainder as one short frame; with
  // frameSize 1024 and 2500 samples queued, two frames of 1024 go out and 452 wait for the flush.
  while (av_audio_fifo_size(fifo_.get()) >= frameSize || (flush && av_audio_fifo_size(fifo_.get()) > 0)) {
    const int count = std::min(frameSize, av_audio_fifo_size(fifo_.get()));
    // Unreferenced before reuse, so av_frame_get_buffer allocates new buffers rather than writing
    // into ones the encoder may still hold.
    av_frame_unref(frame_.get());
    frame_->nb_samples = count;
    frame_->format = sampleFormat_;
    frame_->sample_rate = codec_->sample_rate;
    if (av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout) < 0 || av_frame_get_buffer(frame_.get(), 0) < 0)
      return PCMTOWMA_ERR_WRITE;
    // Reads `count` samples into the frame's planes; any shorter read is treated as a write
    // failure.
    if (av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame_->data), count) != count)
      return PCMTOWMA_ERR_WRITE;
    frame_->pts = nextPts_;
    nextPts_ += count;
    if (avcodec_send_frame(codec_.get(), frame_.get()) < 0) return PCMTOWMA_ERR_WRITE;
    if (const int code = Drain(); code != PCMTOWMA_OK) return code;
  }
  return PCMTOWMA_OK;
}

int Encoder::Run(const std::string& source, const std::string& output) {
  arl::WaveReader reader;
  const int opened = arl::OpenWaveForReading(source, reader);
  if (opened == arl::kWaveNotPcm) return PCMTOWMA_ERR_NO_FORMAT;
  // A source that is not PCM or has an empty data chunk gives code 4; any other open failure gives
  // code 6.
  if (opened != arl::kWaveOk) return opened == arl::kWaveEmptyData ? PCMTOWMA_ERR_NO_FORMAT : PCMTOWMA_ERR_OPEN;
  // Closes the reader on every return after a successful open.
  struct Closer {
    arl::WaveReader& r;
    ~Closer() { arl::CloseWaveReader(r); }
  } closer{reader};
  // The source format is checked before any output is created.
  if (!IsUsableSource(reader.format)) return PCMTOWMA_ERR_NO_FORMAT;
  if (const int code = Open(reader.format, output); code != PCMTOWMA_OK) return code;

  const uint32_t total = reader.dataSize;
  // Whole sample frames per block; for 16-bit stereo, blockAlign is 4.
  const int inFrames = static_cast<int>(arl::kWaveBlockBytes / reader.format.blockAlign);
  // An upper bound on the output for one block, including samples the resampler still holds, plus
  // a margin of 256.
  const int outCapacity = swr_get_out_samples(resampler_.get(), inFrames) + 256;
  std::vector<uint8_t> block(arl::kWaveBlockBytes);
  // One buffer per plane (one in all for interleaved samples).
  const bool planar = av_sample_fmt_is_planar(sampleFormat_) != 0;
  const size_t planeCount = planar ? target_.channels : 1;
  // A planar format gets one buffer per channel of outCapacity samples each; an interleaved format
  // gets a single buffer of outCapacity * channels samples.
  const size_t planeBytes = static_cast<size_t>(outCapacity) * static_cast<size_t>(av_get_bytes_per_sample(sampleFormat_)) *
                            (planar ? 1 : target_.channels);
  std::vector<std::vector<uint8_t>> planes(planeCount, std::vector<uint8_t>(planeBytes));
  std::vector<uint8_t*> outPtr(planeCount);
  for (size_t c = 0; c < planes.size(); ++c) outPtr[c] = planes[c].data();

  Progress(0);
  uint32_t done = 0;
  for (;;) {
    // Checked once per block; returning kCancelled makes EncodeWavFile drop the part file.
    if (Cancelled()) return kCancelled;
    const uint8_t* inPtr = nullptr;
    int frames = 0;
    if (done < total) {
      uint32_t got = 0;
      // At most one block; the last block is the shorter remainder.
      const uint32_t want = std::min<uint32_t>(arl::kWaveBlockBytes, total - done);
      if (arl::ReadWaveData(reader, done, want, got, block.data()) != arl::kWaveOk || got == 0)
        return PCMTOWMA_ERR_SOURCE;
      // Drops a partial sample frame at the end of the read, for example 4099 bytes with
      // blockAlign 4 become 4096; less than one whole frame ends the encoding with code 5.
      got -= got % reader.format.blockAlign;
      if (got == 0) return PCMTOWMA_ERR_SOURCE;
      done += got;
      inPtr = block.data();
      frames = static_cast<int>(got / reader.format.blockAlign);
    }
    // Without input the resampler hands out what it still holds.
    const int converted = swr_convert(resampler_.get(), outPtr.data(), outCapacity, inPtr ? &inPtr : nullptr, frames);
    // A negative count is an error; zero can occur while the resampler is still filling.
    if (converted < 0) return PCMTOWMA_ERR_WRITE;
    if (converted > 0 &&
        av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(outPtr.data()), converted) != converted)
      return PCMTOWMA_ERR_WRITE;
    // The input is used up and the resampler has returned nothing more, so this pass flushes the
    // FIFO and ends the loop.
    const bool last = inPtr == nullptr && converted == 0;
    if (const int code = EncodeFifo(last); code != PCMTOWMA_OK) return code;
    // Progress counts bytes read, multiplied by 100 in 64 bits so it cannot overflow; an empty
    // data chunk skips the division.
    if (total > 0) Progress(static_cast<int32_t>(uint64_t{done} * 100 / total));
    if (last) break;
  }
  // A null frame puts the encoder in draining mode; Drain then writes its last packets until EOF.
  if (avcodec_send_frame(codec_.get(), nullptr) < 0) return PCMTOWMA_ERR_WRITE;
  if (const int code = Drain(); code != PCMTOWMA_OK) return code;
  if (av_write_trailer(muxer_.get()) < 0) return PCMTOWMA_ERR_WRITE;
  // Catches write errors that the buffered I/O recorded without reporting them on a call.
  if (muxer_->pb->error < 0) return PCMTOWMA_ERR_WRITE;
  // Closing flushes the last buffered bytes; a failure here means the file is incomplete and must
  // not be renamed into place.
  if (avio_closep(&muxer_->pb) < 0) return PCMTOWMA_ERR_WRITE;
  // 100 is stored only after the file is fully written and closed.
  Progress(100);
  return PCMTOWMA_OK;
}

}  // namespace

// The Encoder lives in its own block, so all FFmpeg objects are freed and the file is closed
// before the rename.
int EncodeWavFile(const std::string& source, const std::string& destination, const EncodeTarget& target,
                  const JobWords& words) {
  PartFile part(destination);
  // A temporary file that cannot be created, for example in a missing folder, gives code 6.
  if (part.path().empty()) return PCMTOWMA_ERR_OPEN;
  int code;
  {
    Encoder encoder(target, words);
    code = encoder.Run(source, part.path());
  }
  // A failed rename gives code 7, and the PartFile destructor then deletes the file.
  if (code == PCMTOWMA_OK && !part.MoveTo(destination)) code = PCMTOWMA_ERR_WRITE;
  return code;
}

}  // namespace pcmtowma
