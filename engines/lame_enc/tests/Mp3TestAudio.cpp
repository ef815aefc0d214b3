/*
 * Builds and checks audio fixtures for MP3 encoder tests without touching the code under test.
 * MakeTones synthesizes interleaved 16-bit samples, WriteWave serializes them as a RIFF/WAVE file
 * byte by byte, and ReadWave parses any PCM WAV back into the same Pcm shape. BestSnr then
 * compares a decoded Pcm against the reference after searching for the best frame offset. Run
 * spawns a program with an argument list and captures its combined output; FfProbe and ProbeValue
 * build on Run to query ffprobe.
 */
#include "Mp3TestAudio.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace mp3test {

namespace {
// Little-endian, as RIFF requires; only the low 16 bits of `v` are written.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// Uses at(), so a chunk header or field running past the end of the file throws std::out_of_range
// instead of reading out of bounds.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16)) |
         (static_cast<uint32_t>(b.at(at + 3)) << 24);
}
uint16_t Get16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8)); }
}  // namespace

Pcm MakeTones(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t frames) {
  Pcm pcm;
  pcm.rate = rate;
  pcm.channels = channels;
  pcm.bits = bits;
  pcm.samples.resize(static_cast<size_t>(frames) * channels);
  const double pi = 3.14159265358979323846;
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    for (uint16_t c = 0; c < channels; ++c) {
      // Channel 0 gets a 440 Hz base and every other channel 660 Hz, so a swapped or duplicated
      // channel shows up in the SNR.
      const double base = c == 0 ? 440.0 : 660.0;
      // Peak amplitude is at most 0.35 + 0.2 + 0.1 = 0.65 of full scale, about 21299, so the int16
      // cast never clips.
      double v = 0.35 * std::sin(2 * pi * base * t) + 0.2 * std::sin(2 * pi * (base * 2.5) * t) +
                 0.1 * std::sin(2 * pi * 1234.5 * t);
      int s = static_cast<int>(std::lround(v * 32767.0));
      // Truncation toward zero makes the 8-bit round trip exact: 1000 becomes 768, WriteWave
      // stores (768 + 32768) >> 8 = 131, and ReadWave gives 131 * 256 - 32768 = 768; -1000
      // likewise survives as -768.
      if (bits == 8) s = (s / 256) * 256;  // what an 8-bit file can hold, seen as 16-bit
      pcm.samples[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(s);
    }
  }
  return pcm;
}

void WriteWave(const std::string& path, const Pcm& pcm) {
  const uint32_t bytesPerSample = pcm.bits / 8;
  const uint32_t dataSize = static_cast<uint32_t>(pcm.samples.size()) * bytesPerSample;
  std::vector<uint8_t> out;
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // 36 covers "WAVE", the 8-byte fmt header with its 16-byte body, and the 8-byte data header; an
  // odd data size, e.g. 3 mono 8-bit samples, gives 40 plus a pad byte.
  Put32(out, 36 + dataSize + (dataSize & 1));
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, pcm.channels);
  Put32(out, pcm.rate);
  // Byte rate, then block align, both derived from channels and bytes per sample.
  Put32(out, pcm.rate * pcm.channels * bytesPerSample);
  Put16(out, pcm.channels * bytesPerSample);
  Put16(out, pcm.bits);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, dataSize);
  for (int16_t s : pcm.samples) {
    if (pcm.bits == 8) {
      // 8-bit WAV is unsigned, so the signed sample is offset by 32768 and only its high byte
      // kept.
      out.push_back(static_cast<uint8_t>((s + 32768) >> 8));
    } else {
      Put16(out, static_cast<uint16_t>(s));
    }
  }
  // RIFF chunks are word-aligned; ReadWave skips this byte through its (size & 1) step.
  if (dataSize & 1) out.push_back(0);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

Pcm ReadWave(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    throw std::runtime_error("not a WAV file: " + path);
  Pcm pcm;
  bool haveFormat = false, haveData = false;
  size_t at = 12;
  // Walks chunks in any order; unknown chunks such as LIST are skipped by their size. A "fmt "
  // chunk must precede "data", or the data chunk is rejected.
  while (at + 8 <= b.size()) {
    const uint32_t size = Get32(b, at + 4);
    const size_t body = at + 8;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
      if (Get16(b, body) != 1) throw std::runtime_error("not PCM: " + path);
      pcm.channels = Get16(b, body + 2);
      pcm.rate = Get32(b, body + 4);
      pcm.bits = Get16(b, body + 14);
      haveFormat = true;
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      if (!haveFormat || body + size > b.size()) throw std::runtime_error("bad data chunk: " + path);
      if (pcm.bits == 16) {
        // A trailing odd byte in a 16-bit data chunk is dropped.
        for (size_t i = 0; i + 1 < size; i += 2) pcm.samples.push_back(static_cast<int16_t>(Get16(b, body + i)));
      } else if (pcm.bits == 8) {
        for (size_t i = 0; i < size; ++i) pcm.samples.push_back(static_cast<int16_t>(b[body + i] * 256 - 32768));
      } else {
        throw std::runtime_error("unexpected sample size: " + path);
      }
      haveData = true;
    }
    // A data chunk is not the end of the walk; a later data chunk appends more samples.
    at = body + size + (size & 1);
  }
  if (!haveData) throw std::runtime_error("no data chunk: " + path);
  return pcm;
}

Snr BestSnr(const Pcm& reference, const Pcm& decoded, int maxShift) {
  if (reference.channels != decoded.channels || reference.channels == 0) return {};
  const int ch = reference.channels;
  const long refFrames = reference.frames(), decFrames = decoded.frames();
  auto errorAt = [&](int shift, long from, long to) {
    double signal = 0, noise = 0;
    for (long i = from; i < to; ++i) {
      // A positive shift pairs reference frame i with a later decoded frame, matching decoded
      // output that starts with extra delay frames.
      const long j = i + shift;
      // Frames whose partner lies outside the decoded signal count toward neither signal nor
      // noise.
      if (j < 0 || j >= decFrames) continue;
      for (int c = 0; c < ch; ++c) {
        const double r = reference.samples[static_cast<size_t>(i * ch + c)];
        const double d = decoded.samples[static_cast<size_t>(j * ch + c)];
        signal += r * r;
        noise += (r - d) * (r - d);
      }
    }
    return std::pair<double, double>(signal, noise);
  };
  // Choose the offset on a window in the middle, then measure over everything.
  const long window = std::min<long>(refFrames / 2, 8192);
  const long from = refFrames / 4;
  int best = 0;
  double bestNoise = -1;
  for (int shift = -maxShift; shift <= maxShift; ++shift) {
    const double noise = errorAt(shift, from, from + window).second;
    // The -1 sentinel accepts the first shift; strict < keeps the most negative shift among ties.
    if (bestNoise < 0 || noise < bestNoise) {
      bestNoise = noise;
      best = shift;
    }
  }
  const auto [signal, noise] = errorAt(best, 0, refFrames);
  Snr snr;
  snr.offset = best;
  // Identical signals give zero noise, reported as 200 dB instead of dividing by zero.
  snr.db = noise <= 0 ? 200.0 : 10.0 * std::log10(signal / noise);
  return snr;
}

RunResult Run(const std::vector<std::string>& argv) {
  RunResult result;
  int pipeFds[2];
  // exitCode stays -1 when the pipe, the spawn or a normal exit fails, including death by a
  // signal.
  if (pipe(pipeFds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its write end, or read() would never see end of file after the child
  // exits.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return result;
  }
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

bool HaveProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // Empty PATH entries are skipped; only an executable file with that name counts.
    if (!dir.empty() && access((std::filesystem::path(dir) / name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

ProbeInfo FfProbe(const std::string& path) {
  ProbeInfo info;
  const RunResult r = Run({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "a:0", "-show_entries",
                           "stream=sample_rate,channels,bit_rate,nb_read_frames,start_time:format=duration", "-of",
                           "default=noprint_wrappers=1", path});
  if (r.exitCode != 0) return info;
  std::stringstream lines(r.output);
  std::string line;
  // Counts the four required entries (sample_rate, channels, duration, nb_read_frames); bit_rate
  // and start_time are optional.
  int found = 0;
  while (std::getline(lines, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    // ffprobe prints N/A for unknown values, so a required entry given as N/A leaves `found` short
    // and ok false.
    if (value == "N/A") continue;
    try {
      if (key == "sample_rate") info.sampleRate = static_cast<uint32_t>(std::stoul(value)), ++found;
      else if (key == "channels") info.channels = std::stoi(value), ++found;
      else if (key == "bit_rate") info.bitRate = std::stol(value);
      else if (key == "start_time") info.startTime = std::stod(value);
      else if (key == "duration") info.duration = std::stod(value), ++found;
      else if (key == "nb_read_frames") info.decodedFrames = std::stol(value), ++found;
    } catch (...) {
      // A value that does not parse leaves ok false.
      return info;
    }
  }
  // Any output containing "rror", as in "error" or "Error", also marks the probe as failed.
  info.ok = found == 4 && r.output.find("rror") == std::string::npos;
  return info;
}

std::string ProbeValue(const std::string& path, const std::string& entry) {
  RunResult r = Run({"ffprobe", "-v", "error", "-show_entries", entry, "-of", "default=noprint_wrappers=1:nokey=1", path});
  if (r.exitCode != 0) return {};
  while (!r.output.empty() && (r.output.back() == '\n' || r.output.back() == '\r')) r.output.pop_back();
  return r.output;
}

}  // namespace mp3test
