// Rip benchmarks, each against a peer measured in the same run:
//  1. secure rip of every track of a 70-minute CUE/BIN image (the ripping engine, paranoia
//     verification) against `cp` of its BIN;
//  2. listing a 99-track image in the Rip window against `cd-info` on the same sheet;
//  3. a CD information lookup (command to renamed rows) against `curl` of the same CDDB query.
// Usage: rip_bench [minutes]   (ARL_BENCH_DIR: folder for the generated files)
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTreeWidget>

#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <vector>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "CdDrives.h"
#include "CdImage.h"
#include "CdInfoTypes.h"
#include "CddbProvider.h"
#include "Prompt.h"
#include "RipPanel.h"
#include "Ripping.h"
#include "SettingsStore.h"

namespace fs = std::filesystem;

namespace {

// Converts the timer's nanoseconds to milliseconds, so 1,500,000 ns gives 1.5.
double Ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// Wall time from starting the process until it exits, so the peer's process start-up counts as
// well as its work; waitForFinished(-1) waits with no time limit.
double RunPeer(const QString& program, const QStringList& args) {
  QElapsedTimer t;
  t.start();
  QProcess p;
  p.start(program, args);
  p.waitForFinished(-1);
  return Ms(t);
}

// Returns the first drive whose details text contains `name` (such as "long.cue"), or -1 when none
// matches. Only a zero return from the details call counts, and the buffer starts zeroed so it
// stays terminated.
int DriveOf(const std::string& name) {
  const int n = ASPIGetNumCDDrives();
  for (int d = 0; d < n; ++d) {
    char letter = 0, text[255] = {};
    if (ASPIGetDriveDetails(d, &letter, text) == 0 && std::string(text).find(name) != std::string::npos) return d;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  // Falls back to the offscreen platform so the Rip window can be built without a display, unless
  // the caller already chose one.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int minutes = argc > 1 ? std::atoi(argv[1]) : 70;
  const char* base = std::getenv("ARL_BENCH_DIR");
  // The process id in the folder name keeps runs started at the same time apart.
  const fs::path root = fs::path(base ? base : fs::temp_directory_path().string()) / ("arl_rip_bench_" + std::to_string(::getpid()));
  const fs::path images = root / "images", out = root / "out", work = root / "work";
  fs::create_directories(images);
  fs::create_directories(out);
  fs::create_directories(work);
  arl::SetSettingsFile((root / "settings.ini").string());
  arl::SettingsStore config(arl::kGroupConfiguration);
  // The drive list is expected to find the images written into this folder; DriveOf below checks
  // that it does.
  config.WriteString(arl::cd::kImageFolderSetting, images.string());
  arl::ScriptedPrompts prompts;

  // 1. Secure rip of a long image against cp of its BIN.
  arltest::ImagePlan longDisc;
  const int tracks = 10;
  // A minute is 4500 frames (75 per second). The default 70 minutes gives 315000 frames, or 31500
  // per track, and integer division drops any remainder.
  for (int i = 0; i < tracks; ++i) longDisc.tracks.push_back({true, minutes * 4500 / tracks, "", ""});
  const auto image = arltest::WriteCdImage(images.string(), "long", longDisc);
  const int d = DriveOf("long.cue");
  if (d < 0 || ASPIGetNumTracks(d) != tracks) {
    std::fprintf(stderr, "image not listed\n");
    return 1;
  }
  // Alternating runs of the peer and the rip (the machine's cache and writeback affect both);
  // the medians are compared.
  std::vector<double> cpRuns, ripRuns;
  QElapsedTimer t;
  // The cp run and the rip run alternate. After sorting three values, [1] is the median, [0] the
  // fastest and [2] the slowest.
  for (int run = 0; run < 3; ++run) {
    cpRuns.push_back(RunPeer(QStringLiteral("cp"), {QString::fromStdString(image.bin), QString::fromStdString((out / "copy.bin").string())}));
    fs::remove(out / "copy.bin");
    t.start();
    for (int k = 1; k <= tracks; ++k) {
      const std::string path = (out / ("t" + std::to_string(k) + ".wav")).string();
      if (ASPISaveTrackToFile(d, k, path.c_str()) != 0) return 1;
      int s;
      while ((s = ASPIGetCDRippingStatus()) == 0 || s == 10) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // The wait above polls every 1 ms while the status is 0 or 10. Only 11 is accepted after
      // that, and any other value ends the benchmark with exit code 1.
      if (s != 11) {
        std::fprintf(stderr, "track %d: status %d\n", k, s);
        return 1;
      }
    }
    ripRuns.push_back(Ms(t));
    for (int k = 1; k <= tracks; ++k) fs::remove(out / ("t" + std::to_string(k) + ".wav"));
  }
  std::sort(cpRuns.begin(), cpRuns.end());
  std::sort(ripRuns.begin(), ripRuns.end());
  std::printf("rip of a %d-minute image (%d tracks), median of 3: %.0f ms (runs %.0f..%.0f); cp of its BIN: %.0f ms "
              "(runs %.0f..%.0f); ratio %.2f (target <= 2)\n", minutes, tracks, ripRuns[1], ripRuns[0], ripRuns[2],
              cpRuns[1], cpRuns[0], cpRuns[2], ripRuns[1] / cpRuns[1]);
  // At 2352 bytes a frame, the 70-minute BIN takes 315000 × 2352 = 740,880,000 bytes, so it is
  // deleted before the next image is written.
  fs::remove(image.bin);
  fs::remove(image.cue);

  // 2. Listing a 99-track image.
  arltest::ImagePlan many;
  // 99 tracks of 75 frames, one second each.
  for (int i = 0; i < 99; ++i) many.tracks.push_back({true, 75, "", ""});
  const auto manyImage = arltest::WriteCdImage(images.string(), "many", many);
  const double cdInfoMs = RunPeer(QStringLiteral("cd-info"), {QStringLiteral("--no-device-info"), QStringLiteral("-A"),
                                                              QStringLiteral("-c"), QString::fromStdString(manyImage.cue)});
  TCDRipPanel panel;
  panel.SetWorkFolderSource([&] { return work.string(); });
  panel.WindowShown();
  // Stopping the refresh timer leaves the explicit RefreshList below as the only refresh that is
  // timed.
  panel.CDRefreshTimer.stop();
  t.restart();
  panel.RefreshList();
  const double listMs = Ms(t);
  std::printf("listing a 99-track image: %.1f ms (%d rows); cd-info: %.1f ms; ratio %.2f (target < 200 ms)\n", listMs,
              panel.TrackListView->topLevelItemCount(), cdInfoMs, listMs / cdInfoMs);

  // 3. Lookup against the local server, from the command to the renamed rows.
  const fs::path answers = root / "answers";
  fs::create_directories(answers);
  QProcess server;
  server.start(QStringLiteral(ARL_CDINFO_TESTSERVER), {QString::fromStdString(answers.string())});
  // The test server prints its port as its first line; without it within 5 s the benchmark gives
  // up.
  if (!server.waitForReadyRead(5000)) return 1;
  const std::string url = "http://127.0.0.1:" + server.readLine().trimmed().toStdString() + "/~cddb/cddb.cgi";
  // The disc id comes from the panel's own TOC, so the canned answer files match the query the
  // panel will send.
  const arl::rip::DiscQuery q = arl::rip::QueryFromToc(panel.TocString());
  const std::string id = arl::rip::CddbDiscId(q);
  // Builds the xmcd read reply: one offset line per track, the disc length as leadOut / 75
  // seconds, and titles TTITLE0..TTITLE98 holding "Song 1".."Song 99".
  std::string read = "210 misc " + id + " CD database entry follows\r\n# xmcd\r\n#\r\n# Track frame offsets:\r\n";
  for (int32_t o : q.offsets) read += "#\t" + std::to_string(o) + "\r\n";
  read += "#\r\n# Disc length: " + std::to_string(q.leadOut / 75) + " seconds\r\n#\r\n# Revision: 1\r\n#\r\nDISCID=" + id +
          "\r\nDTITLE=Bench / Ninety-Nine\r\n";
  for (int i = 0; i < 99; ++i) read += "TTITLE" + std::to_string(i) + "=Song " + std::to_string(i + 1) + "\r\n";
  read += "EXTD=\r\nPLAYORDER=\r\n.\r\n";
  // The server answers from files named after the command and the disc id in the answers folder.
  std::ofstream(answers / ("cddb-query-" + id)) << "200 misc " << id << " Bench / Ninety-Nine\r\n";
  std::ofstream(answers / ("cddb-read-misc-" + id)) << read;
  config.WriteString("CD Info Providers", "CDDB");
  config.WriteString("CDDB Server", url);
  config.WriteString("CD Info Folder", (root / "cdinfo").string());
  // curl sends the same read command the lookup needs, so the two times compare one request each.
  const QString curlUrl = QString::fromStdString(url + "?cmd=cddb+read+misc+" + id + "&hello=a+b+c+1&proto=6");
  const double curlMs = RunPeer(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), curlUrl});
  t.restart();
  panel.LookupNow();
  // Row 98 is the last of the 99. Its text turning into "Song 99" marks the rows as renamed.
  // Events are processed in slices of at most 1 ms, and the wait gives up after 20 s.
  while (panel.TrackListView->topLevelItem(98)->text(0) != QStringLiteral("Song 99")) {
    QApplication::processEvents(QEventLoop::AllEvents, 1);
    if (t.elapsed() > 20000) {
      std::fprintf(stderr, "lookup did not finish\n");
      return 1;
    }
  }
  const double lookupMs = Ms(t);
  std::printf("lookup against the local server (command to renamed rows): %.1f ms; curl of one request: %.1f ms; "
              "ratio %.2f (target < 300 ms)\n", lookupMs, curlMs, lookupMs / curlMs);
  ::kill(static_cast<pid_t>(server.processId()), SIGTERM);
  server.waitForFinished(5000);
  // The settings file is released before its folder is deleted.
  arl::SetSettingsFile("");
  fs::remove_all(root);
  return 0;
}
