/*
 * Builds real audio files for the song-tag tests and inspects them afterwards. MakeWave writes a
 * 44.1 kHz 16-bit stereo tone through the app's wave writer, and WaveSamples reads back only its
 * data bytes. MakeMp3 encodes such a tone with the external lame program, and FfProbe runs ffprobe
 * and parses its key=value output into a Probe. HaveProgram looks the tool up on PATH, so callers
 * can skip when it is missing.
 */
#include "SongTestFiles.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "WaveFile.h"

namespace songtest {

// An empty path from findExecutable means the program is not on PATH.
bool HaveProgram(const std::string& name) {
  return !QStandardPaths::findExecutable(QString::fromStdString(name)).isEmpty();
}

void MakeWave(const std::string& path, uint32_t frames) {
  arl::WaveWriteHandle h = arl::CreateWaveFile(path, 44100, 16, 2);
  // ASSERT returns only from this void helper; the test is marked failed, but the caller keeps
  // going.
  ASSERT_NE(h, nullptr) << path;
  std::vector<int16_t> block;
  block.reserve(2u * frames);
  for (uint32_t i = 0; i < frames; ++i) {
    // Interleaved left and right samples of two sines, with peaks of 9000 and 7000, inside the
    // int16 range.
    block.push_back(static_cast<int16_t>(std::lround(9000 * std::sin(i * 0.0627))));
    block.push_back(static_cast<int16_t>(std::lround(-7000 * std::sin(i * 0.0211))));
  }
  ASSERT_TRUE(arl::WriteWaveData(h, block.data(), static_cast<uint32_t>(block.size() * sizeof(int16_t))));
  ASSERT_TRUE(arl::FinishWaveFile(h));
}

std::vector<uint8_t> WaveSamples(const std::string& path) {
  arl::WaveReader r;
  std::vector<uint8_t> out;
  if (arl::OpenWaveForReading(path, r) != arl::kWaveOk) return out;
  out.resize(r.dataSize);
  uint32_t got = 0;
  // On a failed read got becomes 0, so the result is empty rather than partly filled.
  if (r.dataSize > 0 && arl::ReadWaveData(r, 0, r.dataSize, got, out.data()) != arl::kWaveOk) got = 0;
  out.resize(got);
  arl::CloseWaveReader(r);
  return out;
}

bool MakeMp3(const std::string& path) {
  if (!HaveProgram("lame")) return false;
  // The temporary source WAV is removed whether or not encoding succeeded.
  const std::string wav = path + ".source.wav";
  MakeWave(wav, 44100);
  QProcess p;
  p.start("lame", {"--silent", "-b", "128", QString::fromStdString(wav), QString::fromStdString(path)});
  // Waits up to 60 s; a timeout, a crash or a nonzero exit code counts as failure.
  const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  std::remove(wav.c_str());
  return ok;
}

Probe FfProbe(const std::string& path) {
  Probe probe;
  QProcess p;
  p.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name:format=duration:format_tags", "-of",
                      "default=noprint_wrappers=1", QString::fromStdString(path)});
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return probe;
  probe.ok = true;
  const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  for (const QString& line : lines) {
    const auto eq = line.indexOf('=');
    if (eq < 0) continue;
    const QString key = line.left(eq);
    const std::string value = line.mid(eq + 1).toStdString();
    // Only the first codec_name is kept. Tag keys lose their TAG: prefix and are lowercased, so
    // lookups use lowercase names.
    if (key == "codec_name" && probe.codec.empty()) probe.codec = value;
    else if (key == "duration") probe.duration = std::atof(value.c_str());
    else if (key.startsWith("TAG:")) probe.tags[key.mid(4).toLower().toStdString()] = value;
  }
  return probe;
}

}  // namespace songtest
