// The record-source set-up on a private sound server: the CD line found by description or as the
// monitor of the sink CD playback goes to, the "CD Source" setting, "Volume Saved", the CD line
// unmuted for the rip and everything put back at close.
#include <gtest/gtest.h>

#include "AnalogLevel.h"
#include "AudioEngine.h"
#include "AudioTestSupport.h"
#include "Mixer.h"
#include "RecordSource.h"
#include "SettingsStore.h"
#include "TestSupport.h"

using namespace arl::analog;
namespace re = arl::rerezari;

namespace {

class RecordSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!audiotest::HaveServer()) GTEST_SKIP() << "no private sound server (run through scripts/with-pulse.sh)";
    arl::SetSettingsFile(dir_.file("settings.ini"));
    ASSERT_GE(audiotest::LoadModule("module-null-source", {"source_name=mic", "description=Microphone"}), 0);
    Pactl({"set-default-source", "mic"});
  }
  void TearDown() override {
    re::ReleaseMixer();
    arl::engine::AudioEngineShutdown();
    arl::SetSettingsFile("");
  }
  static std::string Pactl(const std::vector<std::string>& args) { return audiotest::Pactl(args); }
  static int Line(const RecordSource& source, const std::string& name) {
    for (std::size_t i = 0; i < source.Names().size(); ++i)
      if (source.Names()[i] == name) return static_cast<int>(i);
    return -1;
  }
  static std::string DefaultSource() {
    std::string info = Pactl({"info"});
    const std::string key = "Default Source: ";
    const auto at = info.find(key);
    if (at == std::string::npos) return {};
    const auto end = info.find('\n', at);
    return info.substr(at + key.size(), end - at - key.size());
  }
  static bool Muted(const std::string& source) { return audiotest::SourceMuted(source); }
  arltest::TempDir dir_;
};

TEST_F(RecordSourceTest, MonitorOfTheCdSinkIsTheCdLineUnmutedForTheRipAndRestoredAtClose) {
  Pactl({"set-source-mute", "arl_null.monitor", "1"});
  Pactl({"set-source-volume", "mic", "50%"});
  arl::SettingsStore(arl::kGroupConfiguration).WriteString(kVolumeSavedSetting, "200");
  RecordSource source;
  const RecordSource::SetUpResult result = source.SetUp();
  ASSERT_EQ(result.code, 0);
  EXPECT_FALSE(result.chooseSource);
  const int monitor = Line(source, "Monitor of arl_null");
  ASSERT_GE(monitor, 0);
  EXPECT_EQ(source.Prior(), Line(source, "Microphone"));
  EXPECT_EQ(re::VTGetCDAudioIndex(), monitor + 1);
  EXPECT_EQ(source.CdSource(), monitor);
  EXPECT_EQ(source.Current(), monitor);
  EXPECT_EQ(DefaultSource(), "arl_null.monitor");
  EXPECT_FALSE(Muted("arl_null.monitor"));
  EXPECT_TRUE(source.CdLineWasMuted());
  EXPECT_EQ(source.Level(), 200);  // "Volume Saved"
  source.Restore();
  EXPECT_EQ(DefaultSource(), "mic");
  EXPECT_TRUE(Muted("arl_null.monitor"));
  EXPECT_EQ(Pactl({"get-source-volume", "arl_null.monitor"}).find("100%") != std::string::npos, true);
}

TEST_F(RecordSourceTest, SetUpFollowsCdSourceOrALineNamedCd) {
  // A drive wired to an input of its own: the line named "CD" is the CD line. An index in
  // "CD Source" wins over it and leaves the mute of the CD line alone.
  ASSERT_GE(audiotest::LoadModule("module-null-sink", {"sink_name=cdsink", "sink_properties=device.description=cdsink"}), 0);
  ASSERT_GE(audiotest::LoadModule("module-remap-source", {"source_name=cdline", "master=cdsink.monitor",
                                                          "source_properties=device.description=CD"}),
            0);
  struct Case {
    const char* cdSource;  // the setting, "" for none
    const char* expected;  // the line selected
    bool unmutes;
  } cases[] = {{"", "CD", true}, {"mic", "Microphone", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cdSource);
    Pactl({"set-default-source", "mic"});
    Pactl({"set-source-mute", "cdline", "1"});
    arl::SettingsStore config(arl::kGroupConfiguration);
    config.Remove(kCdSourceSetting);
    RecordSource probe;
    ASSERT_EQ(probe.SetUp().code, 0);
    probe.Restore();
    Pactl({"set-source-mute", "cdline", "1"});
    if (std::string(c.cdSource) == "mic") config.WriteString(kCdSourceSetting, std::to_string(Line(probe, "Microphone")));
    RecordSource source;
    ASSERT_EQ(source.SetUp().code, 0);
    EXPECT_EQ(source.CdSource(), Line(source, "CD"));
    EXPECT_EQ(source.Current(), Line(source, c.expected));
    EXPECT_EQ(source.CdLineWasMuted(), c.unmutes);
    EXPECT_EQ(Muted("cdline"), !c.unmutes);
    source.Restore();
    EXPECT_TRUE(Muted("cdline"));
    EXPECT_EQ(DefaultSource(), "mic");
  }
}

TEST_F(RecordSourceTest, ChoosingInTheDialogIsRememberedAndTheMixerIsFollowed) {
  RecordSource source;
  ASSERT_EQ(source.SetUp().code, 0);
  const int mic = Line(source, "Microphone");
  ASSERT_EQ(source.Choose(mic), 0);
  EXPECT_EQ(arl::SettingsStore(arl::kGroupConfiguration).ReadString(kCdSourceSetting, ""), std::to_string(mic));
  EXPECT_EQ(DefaultSource(), "mic");
  // A change of the selected line made outside the program becomes the current source.
  Pactl({"set-default-source", "arl_null.monitor"});
  const RecordSource::Change change = source.MixerChanged(re::kRecordSourceId, mic);
  EXPECT_TRUE(change.showSource);
  EXPECT_TRUE(change.moveSlider);
  EXPECT_EQ(source.Current(), Line(source, "Monitor of arl_null"));
  EXPECT_TRUE(source.MixerChanged(re::kRecordVolumeId, -1).moveSlider);
  EXPECT_FALSE(source.MixerChanged(re::kPlaybackVolumeId, -1).moveSlider);
}

}  // namespace

namespace {

TEST_F(RecordSourceTest, WithoutAnyCdLineTheUserChoosesTheSource) {
  Pactl({"unload-module", "module-null-sink"});  // no sink, so no monitor either
  RecordSource source;
  const RecordSource::SetUpResult result = source.SetUp();
  ASSERT_EQ(result.code, 0);
  EXPECT_TRUE(result.chooseSource);
  EXPECT_EQ(source.CdSource(), -1);
  EXPECT_EQ(re::VTGetCDAudioIndex(), -1);
  EXPECT_EQ(source.Current(), source.Prior());
  ASSERT_EQ(source.Choose(0), 0);
  EXPECT_EQ(arl::SettingsStore(arl::kGroupConfiguration).ReadString(kCdSourceSetting, ""), "0");
}

}  // namespace
