#include "WmaFormats.h"

#include <algorithm>
#include <array>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

namespace pcmtowma {
namespace {

constexpr uint32_t kMaxEncoderRate = 48000;
constexpr uint32_t kMinBitRate = 24000;
constexpr std::array<uint32_t, 7> kUsualRates = {48000, 44100, 32000, 22050, 16000, 11025, 8000};
constexpr std::array<uint32_t, 9> kBitRates = {24000, 32000, 48000, 64000, 80000, 96000, 128000, 160000, 192000};
constexpr int kRatesOffered = 3;

// The bit rates worth offering at a rate and channel count: at least the encoder's minimum and
// no more than about a seventh of the PCM rate (capped per channel count).
bool Sensible(uint32_t bitRate, uint32_t rate, uint16_t channels) {
  const uint64_t pcm = uint64_t{rate} * channels * 16;
  const uint64_t ceiling = std::max<uint64_t>(kMinBitRate, pcm / 7);
  const uint32_t cap = channels == 1 ? 96000 : 192000;
  return bitRate >= kMinBitRate && bitRate <= ceiling && bitRate <= cap;
}

// Asks the encoder itself whether it takes the format.
bool EncoderAccepts(const AVCodec* codec, const OutputFormat& f) {
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (context == nullptr) return false;
  context->sample_fmt = AV_SAMPLE_FMT_FLTP;
  context->sample_rate = static_cast<int>(f.sampleRate);
  context->bit_rate = f.bitRate;
  av_channel_layout_default(&context->ch_layout, f.channels);
  const bool ok = avcodec_open2(context, codec, nullptr) == 0;
  avcodec_free_context(&context);
  return ok;
}

}  // namespace

bool IsUsableSource(const arl::WaveFormat& source) {
  return source.formatTag == 1 && (source.channels == 1 || source.channels == 2) &&
         (source.bitsPerSample == 8 || source.bitsPerSample == 16) && source.samplesPerSec >= 8000 &&
         source.samplesPerSec <= 384000 && source.blockAlign == source.channels * source.bitsPerSample / 8;
}

std::vector<OutputFormat> OutputFormatsFor(const arl::WaveFormat& source) {
  std::vector<OutputFormat> formats;
  if (!IsUsableSource(source)) return formats;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
  if (codec == nullptr) return formats;

  // The source's own rate when the encoder takes it, then the usual lower rates.
  std::vector<uint32_t> rates;
  if (source.samplesPerSec <= kMaxEncoderRate) rates.push_back(source.samplesPerSec);
  for (uint32_t rate : kUsualRates) {
    if (static_cast<int>(rates.size()) >= kRatesOffered) break;
    if (rate < source.samplesPerSec && rate <= kMaxEncoderRate && (rates.empty() || rate < rates.back()))
      rates.push_back(rate);
  }
  // From the lowest rate up, mono before stereo, bit rates ascending: the best comes last.
  std::reverse(rates.begin(), rates.end());
  for (uint32_t rate : rates) {
    for (uint16_t channels = 1; channels <= source.channels; ++channels) {
      for (uint32_t bitRate : kBitRates) {
        const OutputFormat f{bitRate, rate, channels};
        if (Sensible(bitRate, rate, channels) && EncoderAccepts(codec, f)) formats.push_back(f);
      }
    }
  }
  return formats;
}

std::string Describe(const OutputFormat& format) {
  return std::to_string(format.bitRate / 1000) + " kbps, " + std::to_string(format.sampleRate / 1000) + " kHz, " +
         (format.channels == 1 ? "mono" : "stereo");
}

}  // namespace pcmtowma
