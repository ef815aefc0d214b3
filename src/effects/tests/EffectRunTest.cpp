// Effect runs over a workspace and their commit: the stages, the drain calls, progress shares,
// engine result codes, failed reads, cancel, the undo file and the two commit failures.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "EffectCommit.h"
#include "EffectJob.h"
#include "EffectTestSupport.h"
#include "ResultCodes.h"
#include "WaveFile.h"

using namespace effecttest;
namespace fs = std::filesystem;

namespace {

class EffectRun : public ::testing::Test {
 protected:
  // Looped tests call this again to reset the files: a 40000-frame 16-bit stereo workspace of
  // 160000 bytes, an empty temp folder, and a one-byte undo file so a test can tell whether undo
  // was replaced. The fixture's parameter block is not reset here, hence the manual freeCalls
  // resets.
  void SetUp() override {
    ASSERT_NE(fx_.record, nullptr);
    fs::create_directory(work_.path() / "temp");
    target_.workspacePath = work_.file("workspace.wav");
    target_.undoPath = work_.file("undo.wav");
    target_.tempFolder = work_.file("temp");
    target_.format = arl::WaveFormat::Pcm(8000, 16, 2);
    original_ = MakeWave(target_.workspacePath, kFrames);
    std::ofstream(target_.undoPath).put('u');  // an older undo file
  }
  FixtureParams& P() { return Params(*fx_.record); }
  // Starts the job and then runs the body directly on this thread, with no worker in between.
  int Run() {
    job_.Start(arl::JobKind::EffectProcessing);
    return arl::DoEffectProcessing(*fx_.record, job_, target_);
  }
  void ExpectUntouched() {
    EXPECT_EQ(WaveBytes(target_.workspacePath), original_);
    EXPECT_TRUE(FilesIn(target_.tempFolder).empty());
  }

  static constexpr uint32_t kFrames = 40000;  // 160000 bytes: several blocks
  LoadedFixture fx_;
  arltest::TempDir work_;
  arl::EffectTarget target_;
  arl::Job job_;
  std::vector<uint8_t> original_;
};

TEST_F(EffectRun, SelectionsGoThroughTheEngineAndOneUndoRestoresTheFile) {
  const struct {
    uint32_t start, end, caret;
  } cases[] = {
      {0, 0, 123},          // nothing selected: the whole file
      {0, 20000, 0},        // selection at 0: no head
      {25000, kFrames, 7},  // to the end: no tail
      {30000, 10000, 5},    // given backwards, in the middle
      {500, 500, 500},      // start = end is no selection either
  };
  for (const auto& c : cases) {
    SetUp();
    target_.selectionStart = c.start;
    target_.selectionEnd = c.end;
    target_.caret = c.caret;
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(job_.progress.load(), 100);
    EXPECT_EQ(job_.state.load(), arl::JobState::Finished);
    EXPECT_TRUE(target_.undoReady.load());
    // Frames become bytes at 4 per frame, and a backwards selection is swapped, so 30000..10000
    // gives 40000..120000. An empty selection counts as the whole file and is sent to the engine
    // as 0..0.
    std::size_t s = std::min(c.start, c.end) * 4u, e = std::max(c.start, c.end) * 4u;
    if (s == e) s = e = 0;
    const bool whole = s == 0 && e == 0;
    const std::vector<uint8_t> expected =
        whole ? Xor(original_)
              : Join({Slice(original_, 0, s), Xor(Slice(original_, s, e)), Slice(original_, e, original_.size())});
    EXPECT_EQ(WaveBytes(target_.workspacePath), expected) << c.start << "-" << c.end;
    // The previous workspace is the undo file, byte for byte.
    EXPECT_EQ(WaveBytes(target_.undoPath), original_);
    EXPECT_EQ(P().setStart, s);
    EXPECT_EQ(P().setEnd, e);
    // The caret is sent as a byte offset even in a whole-file run: 123 frames become 492.
    EXPECT_EQ(P().setCaret, c.caret * 4u);
    EXPECT_EQ(P().setMaxBlock, 65520u);
    EXPECT_EQ(static_cast<int>(P().setFormat.nBlockAlign), 4);
    EXPECT_EQ(P().freeCalls, 1u);
    EXPECT_GE(P().zeroInputCalls, 1u);  // drained with an input count of 0
    EXPECT_TRUE(FilesIn(target_.tempFolder).empty());
    // Parameter-block counters survive SetUp, so the FreeEffectBuffers count is reset for the next
    // case.
    P().freeCalls = 0;
  }
}

TEST_F(EffectRun, TailLongerThanTheInputAndNothingOnTheFirstCall) {
  target_.selectionStart = 1000;
  target_.selectionEnd = 2000;
  // Selection frames 1000 to 2000 are bytes 4000 to 8000. The engine then emits a 70000-byte tail
  // of 0x11 after the XORed selection and before the rest of the file.
  P().tailBytes = 70000;  // more than one block of decay
  ASSERT_EQ(Run(), 0);
  const auto tail = std::vector<uint8_t>(70000, 0x11);
  EXPECT_EQ(WaveBytes(target_.workspacePath),
            Join({Slice(original_, 0, 4000), Xor(Slice(original_, 4000, 8000)), tail,
                  Slice(original_, 8000, original_.size())}));
  // The tail comes out in drain calls of 65520 and 4480 bytes, and the third drain call's 0 ends
  // the run.
  EXPECT_EQ(P().zeroInputCalls, 3u);  // 65520, 4480, then 0 bytes

  SetUp();
  target_.selectionStart = 1000;
  target_.selectionEnd = 2000;
  P().tailBytes = 0;
  // In this fixture mode the selection yields no output at all, so the result is the head joined
  // straight to the rest.
  P().mode = FIXTURE_ZERO_FIRST;
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(WaveBytes(target_.workspacePath), Join({Slice(original_, 0, 4000), Slice(original_, 8000, original_.size())}));
}

TEST_F(EffectRun, EngineCodesBecomeMessagesAndNothingChanges) {
  const struct {
    int32_t code;
    int message;
  } cases[] = {{2, 129},   {3, 418},   {4, 387},   {5, 399},   {6, 419},   {7, 399},   {257, 104},
               {258, 388}, {261, 391}, {268, 398}, {269, 477}, {4096, 400}, {4106, 410}, {4107, 448}};
  // Each engine code is injected first into QueryEffectInterface, then SetEffectParams, then
  // ApplyEffect, and must map to the same message each time.
  for (int32_t* field : {&P().queryCode, &P().setCode, &P().applyCode}) {
    for (const auto& c : cases) {
      *field = c.code;
      P().freeCalls = 0;
      EXPECT_EQ(Run(), c.message) << c.code;
      ExpectUntouched();
      EXPECT_EQ(arltest::ReadBytes(target_.undoPath).size(), 1u);  // the old undo file stays
      EXPECT_FALSE(target_.undoReady.load());
      // FreeEffectBuffers follows every run that got its buffers.
      EXPECT_EQ(P().freeCalls, field == &P().applyCode ? 1u : 0u);
    }
    *field = 0;
  }
  P().applyCode = 1;  // 1 is success too
  EXPECT_EQ(Run(), 0);
}

TEST_F(EffectRun, ReadFailingPartWayIsAnErrorAndNothingIsCommitted) {
  // The data chunk promises more bytes than the file holds.
  const auto size = fs::file_size(target_.workspacePath);
  // Cutting 30000 bytes leaves the header promising more data than the file holds, so the read
  // fails inside the run with 398. The damaged file stays as it was, and the buffers are still
  // freed.
  fs::resize_file(target_.workspacePath, size - 30000);
  const auto damaged = arltest::ReadBytes(target_.workspacePath);
  target_.selectionStart = 100;
  target_.selectionEnd = kFrames;
  EXPECT_EQ(Run(), 398);
  EXPECT_EQ(arltest::ReadBytes(target_.workspacePath), damaged);
  EXPECT_TRUE(FilesIn(target_.tempFolder).empty());
  EXPECT_EQ(P().freeCalls, 1u);
}

TEST_F(EffectRun, HeaderProblemsEndTheRunBeforeTheEngine) {
  std::ofstream(target_.workspacePath, std::ios::trunc) << "not a wave file at all";
  // A file that is not a wave fails with 108 before any ApplyEffect call; a missing file fails
  // with 103.
  EXPECT_EQ(Run(), 108);
  EXPECT_EQ(P().applyCalls, 0u);
  target_.workspacePath = work_.file("missing.wav");
  EXPECT_EQ(Run(), 103);
}

TEST_F(EffectRun, BusyTransportLeavesTheFileAlone) {
  // While the transport reports playing or recording, the run returns 0 without calling the engine
  // or touching any file.
  target_.isPlayingOrRecording = [] { return true; };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(P().applyCalls, 0u);
  ExpectUntouched();
}

TEST(EffectProgress, SharesRoundHalfToEven) {
  // RoundHalfEven divides and rounds a half to the even neighbour: 5/2 = 2.5 → 2, 7/2 = 3.5 → 4.
  // StageShare is the stage's percentage of the total. StageProgress adds share × done / total to
  // the base with the same rounding.
  EXPECT_EQ(arl::RoundHalfEven(5, 2), 2u);
  EXPECT_EQ(arl::RoundHalfEven(7, 2), 4u);
  EXPECT_EQ(arl::RoundHalfEven(1, 2), 0u);
  EXPECT_EQ(arl::RoundHalfEven(3, 2), 2u);
  EXPECT_EQ(arl::RoundHalfEven(2, 3), 1u);
  EXPECT_EQ(arl::StageShare(125, 1000), 12u);  // 12.5 → 12
  EXPECT_EQ(arl::StageShare(135, 1000), 14u);  // 13.5 → 14
  EXPECT_EQ(arl::StageShare(1000, 1000), 100u);
  EXPECT_EQ(arl::StageProgress(12, 50, 1, 2), 37);   // 25 added
  EXPECT_EQ(arl::StageProgress(12, 5, 1, 2), 14);    // 2.5 → 2
  EXPECT_EQ(arl::StageProgress(40, 0, 0, 0), 40);
}

// An engine inside the test that records the job's progress at each call.
std::atomic<arl::Job*> gObserved{nullptr};
// Progress values seen at each ApplyEffect call, read from the job gObserved points at.
std::vector<int32_t> gSeen;
int32_t ObserveQuery(void*, int32_t* flags) {
  *flags = 0;
  return 0;
}
int32_t ObserveSet(void*, const ArlWaveFormatEx*, const char*, uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
int32_t ObserveApply(const void*, void*, uint32_t* in, uint32_t* out, void*) {
  gSeen.push_back(gObserved.load()->progress.load());
  *out = *in;
  return 0;
}
int32_t ObserveNone(void*) { return 0; }

TEST_F(EffectRun, ProgressRunsThroughTheStagesByTheirShares) {
  // 160000 bytes: head 20000 (12.5 → 12), selection 100000 (62.5 → 62), tail 40000 (25).
  target_.selectionStart = 5000;
  target_.selectionEnd = 30000;
  arl::EffectEngineCalls calls;
  calls.QueryEffectInterface = ObserveQuery;
  calls.SetEffectParams = ObserveSet;
  calls.ApplyEffect = ObserveApply;
  calls.FreeEffectBuffers = ObserveNone;
  calls.AbortEffectProcessing = ObserveNone;
  arl::EffectRunInput in;
  in.inputPath = target_.workspacePath;
  in.format = target_.format;
  in.selectionStart = target_.selectionStart;
  in.selectionEnd = target_.selectionEnd;
  in.tempFolder = target_.tempFolder;
  gObserved = &job_;
  gSeen.clear();
  job_.Start(arl::JobKind::EffectProcessing);
  std::string result;
  // The second block reports 12 + 62 × 65520 / 100000 = 52.6 → 53. The final 99 comes from
  // rounding the three shares separately.
  ASSERT_EQ(arl::RunEffect(calls, in, job_, result), 0);
  // Blocks of 65520, 34480, then the drain call.
  EXPECT_EQ(gSeen, (std::vector<int32_t>{12, 12 + 41, 12 + 62}));
  EXPECT_EQ(job_.progress.load(), 12 + 62 + 25);
  fs::remove(result);

  // Without a selection the effect stage runs from 0 to 100.
  in.selectionStart = in.selectionEnd = 0;
  gSeen.clear();
  job_.Start(arl::JobKind::EffectProcessing);
  ASSERT_EQ(arl::RunEffect(calls, in, job_, result), 0);
  // Whole file: 65520 / 160000 = 41%, 131040 / 160000 = 81.9 → 82, and the drain call sees 100.
  EXPECT_EQ(gSeen, (std::vector<int32_t>{0, 41, 82, 100}));
  EXPECT_EQ(job_.progress.load(), 100);
  fs::remove(result);
}

TEST_F(EffectRun, CancelMidRunStopsTheEngineAndLeavesNothing) {
  // A 30 ms delay per ApplyEffect call lets the poll loop cancel after two calls, before the run's
  // three blocks have all passed.
  P().delayMs = 30;
  std::atomic<arl::Job*> current{nullptr};
  arl::EffectJobRequest request;
  request.object = fx_.record;
  request.body = [this](arl::Job& job) { return arl::DoEffectProcessing(*fx_.record, job, target_); };
  // The cancel calls abort, and the fixture counts it in aborted.
  request.abort = [this] { fx_.record->AbortEffectProcessing(fx_.record->params); };
  std::vector<int> polled;
  const int code = arl::RunEffectJob(current, request, "Applying effect...",
                                     [&](const std::string& caption, const arl::EffectJobPollFunction& poll) {
                                       EXPECT_EQ(caption, "Applying effect...");
                                       for (;;) {
                                         std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                         const arl::EffectJobPoll p = poll(false);
                                         if (p.state != arl::JobState::Running) return;
                                         polled.push_back(p.progress);
                                         if (P().applyCalls >= 2) break;  // the run is under way
                                       }
                                       // poll(true) asks for the cancel. The run then ends with
                                       // 129, FreeEffectBuffers is called once, current is
                                       // cleared, and no file is left behind or changed.
                                       poll(true);
                                     });
  EXPECT_EQ(code, 129);
  EXPECT_EQ(P().aborted, 1);
  EXPECT_EQ(P().freeCalls, 1u);
  EXPECT_LT(P().applyCalls, 4u);
  EXPECT_EQ(current.load(), nullptr);
  ExpectUntouched();
  EXPECT_EQ(arltest::ReadBytes(target_.undoPath).size(), 1u);
}

TEST(EffectJobWorker, NoObjectOrAnEarlyCancelEndsAt129) {
  std::atomic<arl::Job*> current{nullptr};
  int bodies = 0;
  auto body = [&bodies](arl::Job&) { return ++bodies, 0; };
  arl::Job job;
  job.Start(arl::JobKind::EffectProcessing);
  current = &job;
  // With no parameters object, the worker ends the job as CancelledBeforeStart with 129.
  arl::EffectJobWorker(current, job, body);
  EXPECT_EQ(job.error.load(), 129);
  EXPECT_EQ(job.state.load(), arl::JobState::CancelledBeforeStart);

  int object = 0;
  job.Start(arl::JobKind::EffectProcessing);
  job.parameters = &object;
  // A job already cancelled before the worker runs also ends with 129, and the body is never
  // called.
  job.state = arl::JobState::Cancelled;
  arl::EffectJobWorker(current, job, body);
  EXPECT_EQ(job.error.load(), 129);
  EXPECT_EQ(bodies, 0);

  // A body's failure is stored only while the job is still the current one.
  job.Start(arl::JobKind::EffectProcessing);
  arl::EffectJobWorker(current, job, [](arl::Job&) { return 398; });
  EXPECT_EQ(job.error.load(), 398);
  EXPECT_EQ(job.state.load(), arl::JobState::Failed);
  job.Start(arl::JobKind::EffectProcessing);
  // Once current no longer points at the job, the body's 398 is dropped and error stays 0.
  current = nullptr;
  arl::EffectJobWorker(current, job, [](arl::Job&) { return 398; });
  EXPECT_EQ(job.error.load(), 0);
}

TEST(EffectCommit, FailedSwapPutsTheWorkspaceBack) {
  arltest::TempDir dir;
  arl::EffectTarget t;
  t.workspacePath = dir.file("ws.wav");
  t.undoPath = dir.file("undo.wav");
  arltest::WriteBytes(t.workspacePath, {1, 2, 3});
  arltest::WriteBytes(t.undoPath, {9});
  // The result cannot take the workspace's name: 137 and the workspace is back.
  EXPECT_EQ(arl::CommitEffectResult(t, dir.file("no-such-result.wav")), 137);
  EXPECT_EQ(arltest::ReadBytes(t.workspacePath), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(t.undoReady.load());
  // The undo file cannot be made: 177 and nothing moved.
  t.undoPath = dir.file("missing-folder/undo.wav");
  arltest::WriteBytes(dir.file("result.wav"), {7});
  EXPECT_EQ(arl::CommitEffectResult(t, dir.file("result.wav")), 177);
  EXPECT_EQ(arltest::ReadBytes(t.workspacePath), (std::vector<uint8_t>{1, 2, 3}));
  // After the failed undo step, the result file stays where it is for the caller to deal with.
  EXPECT_TRUE(fs::exists(dir.file("result.wav")));
}

TEST_F(EffectRun, BuiltInRunKeepsItsResultUntilSaved) {
  arl::TVOCREDUCER_PARAMS_STRUCT request;
  request.kind = 16;
  request.inputFilePath = target_.workspacePath;
  // The resolver gives kind 16 the fixture engine's calls and refuses any other kind.
  arl::SetBuiltInEngineResolver([this](arl::TVOCREDUCER_PARAMS_STRUCT& r, arl::EffectEngineCalls& calls) {
    if (r.kind != 16) return false;
    calls = arl::EngineCallsOf(*fx_.record);
    return true;
  });
  P().queryCode = 4;  // an older clean-up engine's answer counts as success
  job_.Start(arl::JobKind::BuiltInEffect);
  // Processing only writes the result file named in outputFilePath. DoVREffectSave later commits
  // it, replacing the workspace and the undo file.
  ASSERT_EQ(arl::DoVREffectProcessing(request, job_, target_), 0);
  ASSERT_FALSE(request.outputFilePath.empty());
  EXPECT_EQ(WaveBytes(request.outputFilePath), Xor(original_));
  EXPECT_EQ(WaveBytes(target_.workspacePath), original_);  // not committed yet

  job_.Start(arl::JobKind::BuiltInEffect);
  ASSERT_EQ(arl::DoVREffectSave(request, job_, target_), 0);
  EXPECT_EQ(WaveBytes(target_.workspacePath), Xor(original_));
  EXPECT_EQ(WaveBytes(target_.undoPath), original_);

  request.kind = 256;  // no engine for this kind
  // Without an engine the run fails with 399 and leaves no output path.
  EXPECT_EQ(arl::DoVREffectProcessing(request, job_, target_), 399);
  EXPECT_TRUE(request.outputFilePath.empty());
  // Resetting the resolver keeps it from reaching later tests.
  arl::SetBuiltInEngineResolver(nullptr);
}

}  // namespace
