/*
 * Builds the burn command's test bench. The constructor fills each BurnPrepareHooks entry with
 * either a recorder or a call into the real decoder, encoder and Normalize code, and the helper
 * methods make source files and prepare inputs. The recorder hooks write into the bench's own
 * fields (busy, speedDialogs, preChecks, writes), which tests read after Run. The normalize hook
 * returns only after its job has stopped running, so a normalised file is finished before the
 * command goes on.
 */
#include "PrepareFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "BurnNormalize.h"
#include "Mp3TestAudio.h"
#include "Mp3Wav.h"
#include "WavMp3.h"

namespace burntest {

PrepareBench::PrepareBench() {
  // The library folder comes from ARL_PLUGIN_BIN_DIR, with a trailing slash added.
  arl::LoadEffectLibraries(std::string(ARL_PLUGIN_BIN_DIR) + "/", effects);
  hooks.setBusy = [this](bool on) { busy.push_back(on); };
  // Each call counts one speed dialog and picks speed 4. The second flag is left untouched and the
  // dialog never reports a cancel.
  hooks.chooseSpeed = [this](int32_t& speed, bool&) {
    ++speedDialogs;
    speed = 4;
    return true;
  };
  hooks.usesExternalBurner = [] { return false; };
  hooks.preCheck = [this](int, const std::vector<std::string>& files, int32_t) {
    ++preChecks;
    return files.empty() ? 0 : 1;  // the command hands an empty array to the pre-check
  };
  hooks.burn = [this](const std::vector<std::string>& files, int32_t speed, bool guard) {
    WriterCall call{files, speed, guard, {}};
    // The bytes are read during the call, so each WriterCall keeps what the files held at the
    // moment the writer was handed them.
    for (const std::string& f : files) call.contents.push_back(arltest::ReadBytes(f));
    writes.push_back(std::move(call));
    return 0;
  };
  hooks.mp3DecoderFound = [] { return arl::mp3wav::IsMP3CodecFound() == 1; };
  hooks.decodeMp3 = [](const std::string& mp3, const std::string& wav) {
    return arl::mp3wav::ConvertMP3FileIntoWave(mp3.c_str(), wav.c_str());
  };
  hooks.mp3BitRate = [](const std::string& mp3) { return arl::mp3wav::GetBitRateOfMp3File(mp3.c_str()); };
  hooks.normalize = [this](const std::string& in, const std::string& out) {
    return arl::NormalizeForBurn(effects, in, out, work.path().string(), currentJob,
                                 [](const std::string&, const arl::EffectJobPollFunction& poll) {
                                   // Polls every 2 ms until the job's state is no longer Running.
                                   while (poll(false).state == arl::JobState::Running)
                                     std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                 });
  };
  hooks.copyFile = [](const std::string& from, const std::string& to) {
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    // Any filesystem error gives a non-zero code, and an existing target is overwritten.
    return ec ? 153 : 0;
  };
  hooks.encodeMp3 = [](const std::string& wav, const std::string& to, int32_t kbps) {
    // The hook is given kilobits per second and the encoder takes bits per second, so 128 becomes
    // 128000.
    return arl::wavmp3::ConvertWaveFileToMp3(wav.c_str(), to.c_str(), static_cast<uint32_t>(kbps) * 1000);
  };
  // Reports 1 << 40 bytes (1 TiB) free for every path.
  hooks.freeBytes = [](const std::string&) { return std::optional<uint64_t>(uint64_t{1} << 40); };
}

std::string PrepareBench::Wav(const std::string& name, uint32_t frames) {
  mp3test::Pcm pcm = mp3test::MakeTones(44100, 2, 16, frames);
  // Dividing each sample by 8 keeps the tones quiet, so a full-scale 32767 becomes 4095.
  for (int16_t& s : pcm.samples) s = static_cast<int16_t>(s / 8);
  const std::string path = source.file(name);
  mp3test::WriteWave(path, pcm);
  return path;
}

std::string PrepareBench::Mp3(const std::string& name) {
  const std::string wav = work.file("mp3-source.wav");
  // 11025 frames at 44100 Hz make a quarter-second tone. The temporary WAV goes to the work folder
  // and is removed once it has been encoded.
  mp3test::WriteWave(wav, mp3test::MakeTones(44100, 2, 16, 11025));
  const std::string path = source.file(name);
  // A failed encode marks the test as failed, but the path is still returned.
  EXPECT_EQ(arl::wavmp3::ConvertWaveFileToMp3(wav.c_str(), path.c_str(), 128000), 0);
  std::filesystem::remove(wav);
  return path;
}

arl::BurnPrepareInput PrepareBench::Input(const std::vector<std::string>& paths, uint32_t entryMs) const {
  arl::BurnList list;
  // Every path is added as not ripped, with the same entryMs as its length.
  for (const std::string& p : paths) list.Add(p, entryMs, false);
  arl::BurnPrepareInput input;
  input.entries = list.Entries();
  input.totalMs = list.TotalMs();
  input.workFolder = work.path().string();
  return input;
}

static std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // Sorted, so tests can compare against a fixed list whatever order the directory gives.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> PrepareBench::WorkFiles() const { return Names(work.path()); }
std::vector<std::string> PrepareBench::SourceFiles() const { return Names(source.path()); }

std::map<std::string, std::vector<uint8_t>> PrepareBench::Snapshot() const {
  std::map<std::string, std::vector<uint8_t>> bytes;
  // Keyed by file name, so snapshots taken before and after a run compare with one equality check.
  for (const std::string& n : SourceFiles()) bytes[n] = arltest::ReadBytes(source.file(n));
  return bytes;
}

}  // namespace burntest
