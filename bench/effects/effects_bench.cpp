// Bundled effects through the host against sox in the same run: Amplify, Echo and Reverse over a
// long 44.1 kHz stereo 16-bit WAV, each as the editor runs it (the run into a temporary file and
// the commit that makes it the workspace), against `sox` applying the same effect to the same file.
// Also the largest growth of resident memory during our run. Prints times and ratios (ours / sox).
// Usage: effects_bench [minutes] [folder]   (default 60 minutes; files in a temp folder otherwise)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchProcess.h"
#include "EffectCommit.h"
#include "EffectsBenchSupport.h"
#include "EffectLibrary.h"
#include "TempFiles.h"
#include "WaveFile.h"

namespace fs = std::filesystem;
using arlbench::Now;
using arlbench::Quote;

namespace {

// A tone with a slow sweep and a little noise, so no effect sees silence.
void MakeSource(const std::string& path, uint64_t frames) {
  arl::WaveWriteHandle w = arl::CreateWaveFile(path, 44100, 16, 2);
  std::vector<int16_t> block(16380 * 2);
  uint64_t done = 0;
  uint32_t noise = 1;
  double phase = 0;
  while (done < frames) {
    const auto n = static_cast<std::size_t>(std::min<uint64_t>(16380, frames - done));
    for (std::size_t i = 0; i < n; ++i) {
      phase += 2 * M_PI * (220.0 + static_cast<double>((done + i) % 441000) / 1000.0) / 44100.0;
      noise = noise * 1664525u + 1013904223u;
      const double v = 9000 * std::sin(phase) + static_cast<double>(static_cast<int32_t>(noise >> 20) - 2048);
      block[2 * i] = static_cast<int16_t>(v);
      block[2 * i + 1] = static_cast<int16_t>(-v);
    }
    arl::WriteWaveData(w, block.data(), static_cast<uint32_t>(n * 4));
    done += n;
  }
  arl::FinishWaveFile(w);
}

struct Case {
  const char* name;     // effect-name part
  const char* soxArgs;  // the same effect for sox
  bool sameBytes;       // sox's result must equal ours byte for byte
};

// 1 when the sample data of both files are equal, 0 when they differ, -1 when unreadable.
int SameSamples(const std::string& a, const std::string& b) {
  arl::WaveReader ra, rb;
  if (arl::OpenWaveForReading(a, ra) != arl::kWaveOk) return -1;
  if (arl::OpenWaveForReading(b, rb) != arl::kWaveOk) {
    arl::CloseWaveReader(ra);
    return -1;
  }
  int same = ra.dataSize == rb.dataSize ? 1 : 0;
  std::vector<uint8_t> ba(arl::kWaveBlockBytes), bb(arl::kWaveBlockBytes);
  for (uint32_t at = 0; same == 1 && at < ra.dataSize; at += arl::kWaveBlockBytes) {
    uint32_t na = 0, nb = 0;
    arl::ReadWaveData(ra, at, arl::kWaveBlockBytes, na, ba.data());
    arl::ReadWaveData(rb, at, arl::kWaveBlockBytes, nb, bb.data());
    na = std::min(na, ra.dataSize - at);
    nb = std::min(nb, rb.dataSize - at);
    if (na != nb || !std::equal(ba.begin(), ba.begin() + na, bb.begin())) same = 0;
  }
  arl::CloseWaveReader(ra);
  arl::CloseWaveReader(rb);
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  const double minutes = argc > 1 ? std::atof(argv[1]) : 60.0;
  const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "arl-effects-bench";
  fs::create_directories(folder);
  const auto frames = static_cast<uint64_t>(minutes * 60 * 44100);
  const std::string source = (folder / "source.wav").string();
  if (!fs::exists(source) || fs::file_size(source) != frames * 4 + 46) {
    std::printf("generating %.0f minutes of 44.1 kHz stereo...\n", minutes);
    MakeSource(source, frames);
  }

  arl::TEffectLibraryList list;
  arl::LoadEffectLibraries(ARL_PLUGIN_FOLDER, list);
  std::printf("plug-ins loaded from the program folder: %zu\n", list.Count());

  // The plug-ins' defaults: Amplify +6 dB; Echo 3 repeats 250 ms apart, each half as loud (sox's
  // echo with the same taps, input and output gain 1); Reverse has no settings.
  const Case cases[] = {{"Amplify", "vol 6dB", false},
                        {"Echo", "echo 1 1 250 0.5 500 0.25 750 0.125", false},
                        {"Reverse", "reverse", true}};
  int status = 0;
  for (const Case& c : cases) {
    arl::TEffectLibraryInfoStruct* r = list.FindByName(c.name);
    if (r == nullptr) {
      std::printf("%-8s not built yet: skipped\n", c.name);
      continue;
    }
    double ours = 1e9, sox = 1e9;
    long growth = 0;
    int same = -1;
    uint64_t ourBytes = 0, soxBytes = 0;
    for (int run = 0; run < 3; ++run) {  // best of three: the machine is shared
      // Ours: the workspace is a copy of the source; run and commit, as the editor does.
      arl::EffectTarget t;
      t.workspacePath = (folder / "workspace.wav").string();
      t.undoPath = (folder / "undo.wav").string();
      t.tempFolder = folder.string();
      fs::copy_file(source, t.workspacePath, fs::copy_options::overwrite_existing);
      arl::GetWaveFileInfo(t.workspacePath, nullptr, &t.format);
      arl::Job job;
      job.Start(arl::JobKind::EffectProcessing);
      effectsbench::ResidentGrowth memory;
      const double t0 = Now();
      const int code = arl::DoEffectProcessing(*r, job, t);
      const double t1 = Now() - t0;
      const long grown = memory.Stop();
      if (code != 0) {
        std::printf("%-8s failed with %d\n", c.name, code);
        status = 1;
        break;
      }
      ours = std::min(ours, t1);
      growth = std::max(growth, grown);

      const std::string out = (folder / "sox-out.wav").string();
      const double s0 = Now();
      const int rc = std::system(("sox -q -D " + Quote(source) + " " + Quote(out) + " " + c.soxArgs).c_str());
      const double s1 = Now() - s0;
      if (rc != 0) {
        std::printf("sox failed for %s\n", c.name);
        status = 1;
      }
      sox = std::min(sox, s1);
      uint32_t ob = 0, sb = 0;
      arl::WaveFormat ignored;
      arl::GetWaveFileInfo(t.workspacePath, &ob, &ignored);
      arl::GetWaveFileInfo(out, &sb, &ignored);
      ourBytes = uint64_t{ob} * 4;
      soxBytes = uint64_t{sb} * 4;
      if (c.sameBytes) same = SameSamples(t.workspacePath, out);
      fs::remove(out);
    }
    std::printf("%-8s ours %.2f s  sox %.2f s  ratio %.2f  (limit 1.2)  resident growth %.1f MB\n", c.name, ours, sox,
                ours / sox, static_cast<double>(growth) / 1024.0);
    std::printf("         result %llu bytes, sox %llu bytes%s\n", static_cast<unsigned long long>(ourBytes),
                static_cast<unsigned long long>(soxBytes),
                c.sameBytes ? (same == 1 ? ", samples identical to sox" : ", SAMPLES DIFFER FROM SOX") : "");
    if (c.sameBytes && same != 1) status = 1;
  }
  for (const char* f : {"workspace.wav", "undo.wav"}) fs::remove(folder / f);
  return status;
}
