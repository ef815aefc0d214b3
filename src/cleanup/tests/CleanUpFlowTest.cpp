// The clean-up flows over the real engines and real files: try again, convert to stereo kept in
// one commit, cancel at every step leaving no temporary file, Mono to Stereo on a one-channel
// file, and the vocal reducer wizard's try (mono refusal, replacing a try, No going to Note
// Scrubber on the workspace). Audition pages are answered by the host; the engines' settings
// dialogs are the real ones, answered on the offscreen platform.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "AudioTestSupport.h"
#include "CleanUpEngines.h"
#include "CleanUpFlow.h"
#include "CleanUpTestHost.h"
#include "ParamBlock.h"
#include "QtTestApp.h"
#include "ResultCodes.h"
#include "TestSupport.h"
#include "VocalReducer.h"

namespace {

namespace fs = std::filesystem;
namespace cu = arl::cleanup;
using cleanuptest::DialogScript;
using cleanuptest::TestHost;

// Keeping the returned pointer in a namespace constant makes the registration run at static
// initialisation, so the Qt application exists before any test opens a settings dialog.
[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::QtAppEnvironment);

constexpr uint32_t kRate = 44100;
// Half a second of audio: 22050 frames at 44100 Hz.
constexpr uint32_t kFrames = 22050;

// A centred 1 kHz tone in both channels plus a 3 kHz tone in the left channel only.
audiotest::Pcm CentreAndSide() {
  audiotest::Pcm pcm;
  pcm.rate = kRate;
  pcm.bits = 16;
  pcm.channels = 2;
  // Four bytes a frame, two channels of 16-bit samples, so 22050 frames take 88200 bytes.
  pcm.data.resize(kFrames * 4);
  for (uint32_t i = 0; i < kFrames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double centre = 0.3 * std::sin(2 * M_PI * 1000 * t);
    const double side = 0.2 * std::sin(2 * M_PI * 3000 * t);
    // Left carries centre plus side, right only the centre, so in channel 1 (right) the 1 kHz tone
    // is all there is for a centre remover to take out.
    const double ch[2] = {centre + side, centre};
    for (int c = 0; c < 2; ++c) {
      // The peak is 0.3 + 0.2 = 0.5, about 16384 after scaling, so no sample clips; going through
      // int16_t turns negative values into their 16-bit two's-complement pattern.
      const auto v = static_cast<uint16_t>(static_cast<int16_t>(std::lround(ch[c] * 32767)));
      // Each sample is stored low byte first, then high byte, at byte 4 × frame + 2 × channel.
      pcm.data[i * 4 + static_cast<uint32_t>(c) * 2] = static_cast<uint8_t>(v & 0xFF);
      pcm.data[i * 4 + static_cast<uint32_t>(c) * 2 + 1] = static_cast<uint8_t>(v >> 8);
    }
  }
  return pcm;
}

class CleanUpFlowTest : public ::testing::Test {
 protected:
  // Engines are installed before Start, and every test in this fixture and in the cancel suite
  // begins on the centre-and-side file.
  void SetUp() override {
    cu::InstallEngines();
    Start(CentreAndSide());
  }
  // Start may be called again inside a test: it rewrites workspace.wav in the same folder, builds
  // a fresh host and retakes the baseline, so the earlier host's scripted state is gone.
  void Start(const audiotest::Pcm& pcm) {
    original_ = pcm;
    const std::string ws = dir_.file("workspace.wav");
    audiotest::WriteWave(ws, pcm);
    host_ = std::make_unique<TestHost>(dir_.path(), ws);
    // Audition reads the request's input path through this pointer, which is how the tests see
    // which file each page's effect read.
    host_->request = &request_;
    // The baseline is taken after the workspace is written, so it already holds workspace.wav;
    // tests compare the folder with it at the end.
    before_ = host_->Files();
  }
  audiotest::Pcm Workspace() const {
    audiotest::Pcm pcm;
    // EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void; a failed read returns a default Pcm.
    EXPECT_TRUE(audiotest::ReadWave(host_->workspace, pcm));
    return pcm;
  }
  bool Exists(const std::string& path) const { return fs::exists(path); }

  arltest::TempDir dir_;
  arl::TVOCREDUCER_PARAMS_STRUCT request_;
  std::unique_ptr<TestHost> host_;
  audiotest::Pcm original_;
  std::set<std::string> before_;
};

TEST_F(CleanUpFlowTest, TryAgainReopensTheSettingsJustUsedAndDiscardsThePreviousResult) {
  DialogScript dialogs;
  double seenOnSecondTry = 0;
  // The first settings dialog changes vocalLow to 300; the second only reads it, so
  // seenOnSecondTry shows what Try again reopened with.
  dialogs.Then([](QDialog& d) {
    cleanuptest::SetSpinValue(d, "vocalLow", 300);
    return true;
  });
  dialogs.Then([&seenOnSecondTry](QDialog& d) {
    seenOnSecondTry = cleanuptest::SpinValue(d, "vocalLow");
    return true;
  });
  std::vector<bool> earlierResultGone;
  // Runs at every audition page, but only at the second one, when two results exist, does it
  // record whether the first result file is already gone.
  host_->atAudition = [this, &earlierResultGone](const std::string&) {
    if (host_->results.size() == 2) earlierResultGone.push_back(!Exists(host_->results[0]));
  };
  // The first page answers Try again and the second Keep.
  host_->pages = {cu::kPageTryAgain, cu::kPageKeep};

  EXPECT_EQ(cu::RunMenuFlow(request_, cu::kKindCenterChannelRemoval, *host_), 0);
  EXPECT_EQ(dialogs.answered(), 2);
  EXPECT_EQ(seenOnSecondTry, 300.0);
  ASSERT_EQ(host_->results.size(), 2u);
  EXPECT_NE(host_->results[0], host_->results[1]);
  // Exactly one entry proves the check ran at the second page only, and that the first result had
  // been deleted by then.
  ASSERT_EQ(earlierResultGone, std::vector<bool>{true});
  EXPECT_EQ(host_->keeps, 1);
  EXPECT_TRUE(host_->shown.empty());
  // The kept result is the workspace; the original is the undo file; nothing else is left.
  EXPECT_EQ(arltest::ReadBytes(host_->undo), audiotest::WaveBytes(original_));
  const audiotest::Pcm kept = Workspace();
  // Samples 4410 to 13230 are 0.1 s to 0.3 s into the file, clear of both ends.
  EXPECT_LT(audiotest::ToneAmplitude(kept, 1, 1000, 4410, 13230), 0.3 * 0.056);  // centre at least 25 dB down
  std::set<std::string> now = host_->Files();
  // undo.wav is the only new name allowed; any other difference from the baseline would be a
  // leftover result or temporary file.
  now.erase("undo.wav");
  EXPECT_EQ(now, before_);
}

TEST_F(CleanUpFlowTest, ConvertToStereoContinuesOnTheCentreRemovedResultAndKeepsBothInOneCommit) {
  DialogScript dialogs;
  // Two acceptances: the centre removal settings, then the Mono to Stereo settings opened by
  // Convert to Stereo.
  dialogs.Accept(2);
  host_->pages = {cu::kPageConvertToStereo, cu::kPageKeep};

  EXPECT_EQ(cu::RunMenuFlow(request_, cu::kKindCenterChannelRemoval, *host_), 0);
  ASSERT_EQ(host_->auditionKinds, (std::vector<int>{cu::kKindCenterChannelRemoval, cu::kKindMonoToStereo}));
  // Mono to Stereo read the centre-removed result, not the workspace.
  EXPECT_EQ(host_->auditionInputs[0], host_->workspace);
  EXPECT_EQ(host_->auditionInputs[1], host_->results[0]);
  // The intermediate centre-removed file is deleted once the chained result is kept.
  EXPECT_FALSE(Exists(host_->results[0]));
  EXPECT_EQ(host_->keeps, 1);
  // One undo step holds the original: restoring it undoes both effects.
  EXPECT_EQ(arltest::ReadBytes(host_->undo), audiotest::WaveBytes(original_));
  const audiotest::Pcm kept = Workspace();
  // A looser bound, 0.3 × 0.1 = 0.03, than the 0.3 × 0.056 ≈ 0.017 of the single-effect test.
  EXPECT_LT(audiotest::ToneAmplitude(kept, 1, 1000, 4410, 13230), 0.3 * 0.1);
  std::set<std::string> now = host_->Files();
  now.erase("undo.wav");
  EXPECT_EQ(now, before_);
}

struct CancelCase {
  const char* name;
  int kind;
  bool mono;
  // One entry for each settings dialog expected, in order; false rejects it.
  std::vector<bool> dialogs;  // accept?
  // Answers for the audition pages, in order.
  std::deque<int> pages;
  int expected;
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class CleanUpCancelTest : public CleanUpFlowTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CleanUpCancelTest, LeavesTheFileAndNoTemporaryFile) {
  const CancelCase& c = GetParam();
  // The mono cases replace the stereo workspace with a one-channel 16-bit 440 Hz tone.
  if (c.mono) Start(audiotest::Tone(kRate, 16, 1, 440, 0.4, 0, 300));
  DialogScript dialogs;
  // Each step only accepts or rejects; no setting is changed.
  for (bool accept : c.dialogs) dialogs.Then([accept](QDialog&) { return accept; });
  host_->pages = c.pages;
  EXPECT_EQ(cu::RunMenuFlow(request_, c.kind, *host_), c.expected);
  // Both the dialog script and the page queue must be used up, so a case that stops earlier than
  // scripted fails.
  EXPECT_TRUE(dialogs.done());
  EXPECT_TRUE(host_->pages.empty());
  EXPECT_TRUE(host_->shown.empty());  // a cancel shows nothing
  EXPECT_EQ(host_->keeps, 0);
  EXPECT_EQ(arltest::ReadBytes(host_->workspace), audiotest::WaveBytes(original_));
  EXPECT_EQ(host_->Files(), before_);
  // Two-channel copies made for a mono file must be gone as well.
  for (const std::string& p : host_->prepared) EXPECT_FALSE(Exists(p));
}

// Each case names where the cancel happens: "ConvertThenStereoPage" accepts both settings dialogs,
// answers the centre page with Convert to Stereo and the stereo page with Cancel, and must still
// return kCancelled with the workspace bytes unchanged.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, CleanUpCancelTest,
    ::testing::Values(
        CancelCase{"CentreSettings", cu::kKindCenterChannelRemoval, false, {false}, {}, arl::kCancelled},
        CancelCase{"CentrePage", cu::kKindCenterChannelRemoval, false, {true}, {cu::kPageCancel}, arl::kCancelled},
        CancelCase{"CentreTryAgainThenSettings", cu::kKindCenterChannelRemoval, false, {true, false},
                   {cu::kPageTryAgain}, arl::kCancelled},
        CancelCase{"ConvertThenStereoSettings", cu::kKindCenterChannelRemoval, false, {true, false},
                   {cu::kPageConvertToStereo}, arl::kCancelled},
        CancelCase{"ConvertThenStereoPage", cu::kKindCenterChannelRemoval, false, {true, true},
                   {cu::kPageConvertToStereo, cu::kPageCancel}, arl::kCancelled},
        CancelCase{"ScrubberSettings", cu::kKindNoteScrubber, false, {false}, {}, arl::kCancelled},
        CancelCase{"ScrubberPage", cu::kKindNoteScrubber, false, {true}, {cu::kPageCancel}, arl::kCancelled},
        CancelCase{"MonoToStereoSettingsOnMono", cu::kKindMonoToStereo, true, {false}, {}, arl::kCancelled},
        CancelCase{"MonoToStereoPageOnMono", cu::kKindMonoToStereo, true, {true}, {cu::kPageCancel},
                   arl::kCancelled}),
    [](const ::testing::TestParamInfo<CancelCase>& p) { return std::string(p.param.name); });

TEST_F(CleanUpFlowTest, MonoToStereoOnAOneChannelFileWorksOnATwoChannelCopy) {
  Start(audiotest::Tone(kRate, 16, 1, 440, 0.4, 0, 300));
  DialogScript dialogs;
  dialogs.Accept();
  host_->pages = {cu::kPageKeep};
  EXPECT_EQ(cu::RunMenuFlow(request_, cu::kKindMonoToStereo, *host_), 0);
  ASSERT_EQ(host_->prepared.size(), 1u);
  // The effect read the two-channel copy, not the one-channel workspace.
  EXPECT_EQ(host_->auditionInputs, std::vector<std::string>{host_->prepared[0]});
  // The copy is deleted once the result is kept.
  EXPECT_FALSE(Exists(host_->prepared[0]));
  EXPECT_TRUE(host_->shown.empty());
  const audiotest::Pcm kept = Workspace();
  ASSERT_EQ(kept.channels, 2);
  ASSERT_EQ(kept.frames(), original_.frames());
  // Pseudo-stereo: the channels differ, their mean is the original.
  int differing = 0;
  for (uint32_t i = 0; i < kept.frames(); ++i) {
    const int l = audiotest::SampleAt(kept, i, 0), r = audiotest::SampleAt(kept, i, 1);
    if (l != r) ++differing;
    // The mean of left and right must be within one unit of the original mono sample at every
    // frame.
    ASSERT_NEAR((l + r) / 2.0, audiotest::SampleAt(original_, i, 0), 1.0) << i;
  }
  // More than half the frames must differ between the channels for the result to count as
  // pseudo-stereo.
  EXPECT_GT(differing, static_cast<int>(kept.frames() / 2));
  std::set<std::string> now = host_->Files();
  now.erase("undo.wav");
  EXPECT_EQ(now, before_);
}

TEST_F(CleanUpFlowTest, AnEngineRefusalEndsTheFlowWithItsMessageAndNoResult) {
  // Center Channel Removal on a one-channel file: the engine refuses (stereo only).
  Start(audiotest::Tone(kRate, 16, 1, 440, 0.4, 0, 200));
  DialogScript dialogs;
  dialogs.Accept();
  const int code = cu::RunMenuFlow(request_, cu::kKindCenterChannelRemoval, *host_);
  EXPECT_NE(code, 0);
  EXPECT_NE(code, arl::kCancelled);
  // The refusal code is neither success nor a cancel, and it reaches ShowError exactly once.
  EXPECT_EQ(host_->shown, std::vector<int>{code});
  EXPECT_TRUE(host_->results.empty());
  // No result, copy or undo file is left in the folder.
  EXPECT_EQ(host_->Files(), before_);
}

TEST_F(CleanUpFlowTest, WizardRefusesAOneChannelFileWith477AndStaysOpen) {
  Start(audiotest::Tone(kRate, 16, 1, 440, 0.4, 0, 200));
  cu::VocalReducerWizard wizard(request_, *host_);
  cleanuptest::TestWizardUi ui;
  // The return value and the shown message are checked separately: Try returns kStereoOnly, while
  // ShowError receives 477.
  EXPECT_EQ(wizard.Try(ui), cu::kStereoOnly);
  EXPECT_EQ(host_->shown, std::vector<int>{477});
  // Nothing is played and the confirmation stays hidden.
  EXPECT_TRUE(ui.played.empty());
  EXPECT_FALSE(ui.confirmation);
  EXPECT_EQ(host_->Files(), before_);
}

TEST_F(CleanUpFlowTest, WizardTryPlaysAQuickResultAndASecondTryReplacesIt) {
  cu::VocalReducerWizard wizard(request_, *host_);
  cleanuptest::TestWizardUi ui;
  ASSERT_EQ(wizard.Try(ui), 0);
  ASSERT_EQ(ui.played.size(), 1u);
  EXPECT_TRUE(ui.confirmation);
  const std::string first = ui.played[0];
  // The try result stays on disk while the wizard is open so it can be played again.
  EXPECT_TRUE(Exists(first));
  // The quick try removes the centre with the standard settings, no dialog shown.
  audiotest::Pcm quick;
  ASSERT_TRUE(audiotest::ReadWave(first, quick));
  EXPECT_LT(audiotest::ToneAmplitude(quick, 1, 1000, 4410, 13230), 0.3 * 0.056);  // 25 dB down

  ASSERT_EQ(wizard.Try(ui), 0);
  ASSERT_EQ(ui.played.size(), 2u);
  // The second try deletes the first try's file before its own result is played.
  EXPECT_FALSE(Exists(first));
  EXPECT_TRUE(Exists(ui.played[1]));
  // A failed playback start deletes the try result and shows its message.
  ui.playResult = 103;
  EXPECT_EQ(wizard.Try(ui), 103);
  EXPECT_FALSE(ui.confirmation);
  EXPECT_EQ(host_->shown, std::vector<int>{103});
  // After the failure the wizard holds no try result at all.
  EXPECT_TRUE(wizard.TryResult().empty());
  EXPECT_EQ(host_->Files(), before_);
}

TEST_F(CleanUpFlowTest, WizardCancelAfterATryLeavesNoTemporaryFile) {
  {
    cu::VocalReducerWizard wizard(request_, *host_);
    cleanuptest::TestWizardUi ui;
    ASSERT_EQ(wizard.Try(ui), 0);
    wizard.DiscardTry();
    // Finish with kWizardNone reports a cancel once the try has been discarded.
    EXPECT_EQ(wizard.Finish(cu::kWizardNone), arl::kCancelled);
  }
  EXPECT_EQ(host_->Files(), before_);
  EXPECT_EQ(arltest::ReadBytes(host_->workspace), audiotest::WaveBytes(original_));
}

TEST_F(CleanUpFlowTest, WizardNoOpensNoteScrubberOnTheWorkspaceNotOnTheTryResult) {
  cu::VocalReducerWizard wizard(request_, *host_);
  cleanuptest::TestWizardUi ui;
  ASSERT_EQ(wizard.Try(ui), 0);
  const std::string tried = ui.played[0];
  DialogScript dialogs;
  dialogs.Accept();
  host_->pages = {cu::kPageKeep};
  // kWizardNo runs the Note Scrubber flow: one settings dialog accepted, then the page answered
  // Keep.
  EXPECT_EQ(wizard.Finish(cu::kWizardNo), 0);
  EXPECT_EQ(host_->auditionKinds, std::vector<int>{cu::kKindNoteScrubber});
  EXPECT_EQ(host_->auditionInputs, std::vector<std::string>{host_->workspace});
  // The try result is deleted when the Note Scrubber flow runs on the workspace.
  EXPECT_FALSE(Exists(tried));
  EXPECT_EQ(host_->keeps, 1);
  EXPECT_EQ(arltest::ReadBytes(host_->undo), audiotest::WaveBytes(original_));
}

TEST(CleanUpDefaults, AreWrittenBeforeEveryDialogAndTheSettingsAreKept) {
  arl::TVOCREDUCER_PARAMS_STRUCT request;
  request.format = arl::WaveFormat::Pcm(44100, 16, 2);
  // ParamsOf gives the parameter block a kind keeps inside the request; writes through the
  // reference land in the request itself.
  std::vector<uint8_t>& ccr = *cu::ParamsOf(request, cu::kKindCenterChannelRemoval);
  // A byte outside what WriteDefaults writes, checked afterwards to prove it survives.
  ccr[70] = 0x5A;  // a stored setting
  // Defaults for the quick centre removal go into the Center Channel Removal block, which is what
  // the checks on ccr show.
  cu::WriteDefaults(request, cu::kKindQuickCenterRemoval);
  EXPECT_EQ(arl::cleanup::ReadI32(ccr.data(), 16), 2);
  EXPECT_EQ(arl::cleanup::ReadI32(ccr.data(), 54), 0);
  EXPECT_EQ(arl::cleanup::ReadI32(ccr.data(), 58), -1);
  EXPECT_EQ(arl::cleanup::ReadFormat(ccr.data()).nChannels, 2);
  EXPECT_EQ(ccr[70], 0x5A);
  // For the Note Scrubber and Mono to Stereo blocks, offset 16 receives 3 and the format's rate is
  // written, while the 7 placed at offset 54 must be left alone.
  for (int kind : {cu::kKindNoteScrubber, cu::kKindMonoToStereo}) {
    std::vector<uint8_t>& block = *cu::ParamsOf(request, kind);
    block[54] = 7;
    cu::WriteDefaults(request, kind);
    EXPECT_EQ(arl::cleanup::ReadI32(block.data(), 16), 3) << kind;
    EXPECT_EQ(arl::cleanup::ReadFormat(block.data()).nSamplesPerSec, 44100u) << kind;
    EXPECT_EQ(block[54], 7) << kind;  // not theirs to write
  }
}

}  // namespace
