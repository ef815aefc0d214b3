// WAV streaming benchmark: one hour of 44.1 kHz stereo 16-bit audio (635 MB).
//  (a) read through OpenWaveForReading/ReadWaveData in 65520-byte blocks vs `cat FILE > /dev/null`
//      on the same warm file;
//  (b) write the same number of bytes through CreateWaveFile/WriteWaveData/FinishWaveFile vs
//      `dd if=/dev/zero of=X bs=65520` (page cache only, or both with fsync when --fsync is given).
// Prints the median of several runs and the ratios (target: at most 1.3).
// Usage: wave_io_bench [--runs N] [--seconds S] [--fsync]; the folder is $ARL_BENCH_DIR or the
// system temporary folder.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchMeasure.h"
#include "BenchProcess.h"
#include "WaveFile.h"

namespace {

using Clock = std::chrono::steady_clock;
using arlbench::Median;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Runs a program with arguments (stdout to /dev/null); returns its wall time or a negative value.
double TimeProgram(const std::vector<std::string>& args) {
  const auto start = Clock::now();
  if (arlbench::RunProgram(args, arlbench::kDropStdout) != 0) return -1;
  return Seconds(start, Clock::now());
}

bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Writes `bytes` of sample data through the WAV writer; returns the wall time or a negative value.
double WriteOurs(const std::string& path, uint64_t bytes, bool fsync) {
  std::vector<uint8_t> block(arl::kWaveBlockBytes);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 31);
  const auto start = Clock::now();
  arl::WaveWriteHandle h = arl::CreateWaveFile(path, 44100, 16, 2);
  if (!h) return -1;
  for (uint64_t done = 0; done < bytes;) {
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(block.size(), bytes - done));
    if (!arl::WriteWaveData(h, block.data(), n)) return -1;
    done += n;
  }
  if (!arl::FinishWaveFile(h)) return -1;
  if (fsync && !SyncFile(path)) return -1;
  return Seconds(start, Clock::now());
}

// Streams the whole sample data in 65520-byte blocks; returns the wall time or a negative value.
double ReadOurs(const std::string& path, uint64_t& checksum) {
  std::vector<uint8_t> block(arl::kWaveBlockBytes);
  const auto start = Clock::now();
  arl::WaveReader r;
  if (arl::OpenWaveForReading(path, r) != arl::kWaveOk) return -1;
  uint64_t sum = 0;
  for (uint32_t at = 0; at < r.dataSize;) {
    uint32_t got = 0;
    const uint32_t want = std::min<uint32_t>(arl::kWaveBlockBytes, r.dataSize - at);
    if (arl::ReadWaveData(r, at, want, got, block.data()) != arl::kWaveOk) break;
    sum += block[0] + block[got - 1];  // touch the data like a consumer would
    at += got;
  }
  arl::CloseWaveReader(r);
  checksum = sum;
  return Seconds(start, Clock::now());
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  int seconds = 3600;
  bool fsync = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--seconds" && i + 1 < argc) seconds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--fsync") fsync = true;
    else {
      std::fprintf(stderr, "usage: %s [--runs N] [--seconds S] [--fsync]\n", argv[0]);
      return 2;
    }
  }
  const char* env = std::getenv("ARL_BENCH_DIR");
  const std::filesystem::path base = env && *env ? std::filesystem::path(env) : std::filesystem::temp_directory_path();
  const std::filesystem::path dir = base / ("arl-wave-io-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string source = (dir / "hour.wav").string();
  const std::string ourOut = (dir / "ours.wav").string();
  const std::string ddOut = (dir / "dd.bin").string();
  const uint64_t dataBytes = static_cast<uint64_t>(seconds) * 44100 * 4;
  int status = 0;

  std::printf("wave_io_bench: %d s of 44.1 kHz stereo 16-bit = %llu bytes, %d runs, folder %s%s\n", seconds,
              static_cast<unsigned long long>(dataBytes), runs, dir.c_str(), fsync ? ", fsync" : "");
  if (WriteOurs(source, dataBytes, false) < 0) {
    std::fprintf(stderr, "cannot create %s\n", source.c_str());
    std::filesystem::remove_all(dir);
    return 1;
  }
  TimeProgram({"cat", source});  // warm the page cache
  TimeProgram({"cat", source});

  // (a) read
  std::vector<double> ours, cat;
  uint64_t checksum = 0;
  for (int i = 0; i < runs; ++i) {
    ours.push_back(ReadOurs(source, checksum));
    cat.push_back(TimeProgram({"cat", source}));
  }
  if (*std::min_element(ours.begin(), ours.end()) < 0 || *std::min_element(cat.begin(), cat.end()) < 0) {
    std::fprintf(stderr, "read benchmark failed\n");
    status = 1;
  } else {
    std::printf("read : ours %.3f s  cat %.3f s  ratio %.2f  (median of %d; %.0f MB/s ours)\n", Median(ours),
                Median(cat), Median(ours) / Median(cat), runs, static_cast<double>(dataBytes) / 1e6 / Median(ours));
  }

  // (b) write: the same number of bytes (the WAV header adds 46)
  std::vector<double> wOurs, wDd;
  const std::string count = std::to_string(dataBytes);
  std::vector<std::string> ddArgs = {"dd", "if=/dev/zero", "of=" + ddOut, "bs=65520", "count=" + count,
                                     "iflag=count_bytes", "status=none"};
  if (fsync) ddArgs.push_back("conv=fsync");
  for (int i = 0; i < runs; ++i) {
    std::filesystem::remove(ourOut);
    std::filesystem::remove(ddOut);
    ::sync();
    wOurs.push_back(WriteOurs(ourOut, dataBytes, fsync));
    std::filesystem::remove(ourOut);
    ::sync();
    wDd.push_back(TimeProgram(ddArgs));
    std::filesystem::remove(ddOut);
  }
  if (*std::min_element(wOurs.begin(), wOurs.end()) < 0 || *std::min_element(wDd.begin(), wDd.end()) < 0) {
    std::fprintf(stderr, "write benchmark failed\n");
    status = 1;
  } else {
    std::printf("write: ours %.3f s  dd %.3f s  ratio %.2f  (median of %d; %.0f MB/s ours)\n", Median(wOurs),
                Median(wDd), Median(wOurs) / Median(wDd), runs, static_cast<double>(dataBytes) / 1e6 / Median(wOurs));
  }
  std::filesystem::remove_all(dir);
  return status;
}
