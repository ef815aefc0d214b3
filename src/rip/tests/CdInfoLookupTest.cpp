/*
 * Tests the CD information lookup against a local test server that answers from files: the TOC
 * string gives the query and both disc ids, and CDDB and MusicBrainz answers become discs with a
 * match kind. It also covers answers cached in the store folder, user discs and CD-Text taking
 * precedence over the online services, broken answers, timeouts and cancelling a background job,
 * and titles made into file names. The fixture builds the query from kToc and points a single
 * provider at the server through Only. Two more tests check the tag block built from a disc.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <chrono>
#include <thread>

#include "CdInfoLookup.h"
#include "CdInfoServer.h"
#include "CddbAnswers.h"
#include "CddbProvider.h"
#include "ID3v2.h"
#include "MusicBrainzProvider.h"
#include "QtTestApp.h"
#include "RipNames.h"
#include "TestSupport.h"
#include "TrackTag.h"

namespace {

using namespace arl::rip;

const char* const kToc = "150 11550 20150 31150";  // three tracks and the lead-out

// Uses kToc's three starts and a disc length of 415 s, which is the lead-out of 31150 frames at 75
// frames a second, rounded down from 415.33.
std::string CddbEntry(const std::string& cat, const std::string& id, const std::string& dtitle,
                      const std::vector<std::string>& titles) {
  return arltest::CddbEntry(cat, id, dtitle, titles, {150, 11550, 20150}, 415);
}

class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Makes sure the Qt application exists before any lookup runs.
    arltest::QtApp();
    query_ = QueryFromToc(kToc);
    id_ = CddbDiscId(query_);
    mbId_ = MusicBrainzDiscId(query_);
    options_.storeFolder = dir_.file("store");
    // A one-second timeout keeps the silent-server cases short.
    options_.timeoutMs = 1000;
  }
  // A copy of the options with a single provider and both service addresses pointing at the test
  // server.
  LookupOptions Only(const char* provider) {
    LookupOptions o = options_;
    o.providers = {provider};
    o.cddbUrl = server_.cddbUrl();
    o.musicBrainzUrl = server_.base();
    return o;
  }

  arltest::TempDir dir_;
  // Declared after dir_, so the temporary directory already exists when the server is started with
  // it.
  CdInfoServer server_{dir_.path().string()};
  DiscQuery query_;
  std::string id_, mbId_;
  LookupOptions options_;
};

// Leading 150 is kept in the offsets, and the last number becomes the lead-out; the ids are 8 and
// 28 characters long.
TEST_F(LookupTest, TocStringGivesTheQuery) {
  EXPECT_EQ(query_.offsets, (std::vector<int32_t>{150, 11550, 20150}));
  EXPECT_EQ(query_.leadOut, 31150);
  EXPECT_EQ(id_.size(), 8u);
  EXPECT_EQ(mbId_.size(), 28u);
  ASSERT_GT(server_.port(), 0);
}

// The server answers from files named "cddb-query-<id>" and "cddb-read-<category>-<id>"; DTITLE
// "Tone Band / Tone Album" is split at " / ", and the year comes from DYEAR in CddbEntry.
TEST_F(LookupTest, CddbExactMatchAndCandidates) {
  server_.Answer("cddb-query-" + id_, "200 misc " + id_ + " Tone Band / Tone Album\r\n");
  server_.Answer("cddb-read-misc-" + id_, CddbEntry("misc", id_, "Tone Band / Tone Album", {"One", "Two", "Three"}));
  LookupOutcome r = RunLookup(query_, Only(kProviderCddb), nullptr);
  EXPECT_EQ(r.error, 0);
  ASSERT_EQ(r.match, kMatchExact);
  ASSERT_EQ(r.discs.size(), 1u);
  EXPECT_EQ(r.discs[0].artist, "Tone Band");
  EXPECT_EQ(r.discs[0].album, "Tone Album");
  EXPECT_EQ(r.discs[0].year, "1999");
  EXPECT_EQ(r.discs[0].titles, (std::vector<std::string>{"One", "Two", "Three"}));

  // The answer is cached: found again with the server gone.
  server_.Stop();
  r = RunLookup(query_, Only(kProviderCddb), nullptr);
  EXPECT_EQ(r.match, kMatchExact);
  ASSERT_EQ(r.discs.size(), 1u);
  EXPECT_EQ(r.discs[0].album, "Tone Album");
}

// A 211 reply lists two candidates; each is read, and the discs keep the order of the listing.
TEST_F(LookupTest, CddbSeveralCandidatesAreAllRead) {
  server_.Answer("cddb-query-" + id_, "211 Found inexact matches, list follows (until terminating `.')\r\n"
                                      "rock " + id_ + " First / Album A\r\njazz " + id_ + " Second / Album B\r\n.\r\n");
  server_.Answer("cddb-read-rock-" + id_, CddbEntry("rock", id_, "First / Album A", {"a1", "a2", "a3"}));
  server_.Answer("cddb-read-jazz-" + id_, CddbEntry("jazz", id_, "Second / Album B", {"b1", "b2", "b3"}));
  const LookupOutcome r = RunLookup(query_, Only(kProviderCddb), nullptr);
  ASSERT_EQ(r.match, kMatchSeveral);
  ASSERT_EQ(r.discs.size(), 2u);
  EXPECT_EQ(r.discs[0].album, "Album A");
  EXPECT_EQ(r.discs[1].artist, "Second");
}

// With no answer files, both services report not found with error 0.
TEST_F(LookupTest, NotFoundAndMalformedAnswers) {
  // No entry for the disc on either service.
  LookupOptions both = Only(kProviderCddb);
  both.providers = {kProviderCddb, kProviderMusicBrainz};
  LookupOutcome r = RunLookup(query_, both, nullptr);
  EXPECT_EQ(r.match, kMatchNotFound);
  EXPECT_EQ(r.error, 0);

  // Broken answers are errors, never discs.
  server_.Answer("cddb-query-" + id_, "garbage without a code\r\n");
  server_.Answer("mb-" + mbId_ + ".json", "{\"releases\": [ {\"title\": ");
  r = RunLookup(query_, both, nullptr);
  EXPECT_EQ(r.match, kMatchNotFound);
  // A garbled CDDB reply and truncated JSON give error 217 rather than a partial disc.
  EXPECT_EQ(r.error, 217);
  EXPECT_TRUE(r.discs.empty());
}

// The artist joins each credit name with its joinphrase, giving "MB Artist feat. Guest", and the
// year is the first four characters of "2004-05-01".
TEST_F(LookupTest, MusicBrainzReleasesOfTheDiscId) {
  const std::string release = "{\"title\":\"MB Album\",\"date\":\"2004-05-01\",\"artist-credit\":[{\"name\":\"MB Artist\","
                              "\"joinphrase\":\" feat. \"},{\"name\":\"Guest\"}],\"media\":[{\"discs\":[{\"id\":\"" + mbId_ +
                              "\"}],\"tracks\":[{\"position\":1,\"title\":\"M1\"},{\"position\":2,\"title\":\"M2\"},"
                              "{\"position\":3,\"title\":\"M3\"}]}]}";
  server_.Answer("mb-" + mbId_ + ".json", "{\"id\":\"" + mbId_ + "\",\"releases\":[" + release + "]}");
  LookupOutcome r = RunLookup(query_, Only(kProviderMusicBrainz), nullptr);
  ASSERT_EQ(r.match, kMatchExact) << r.error;
  EXPECT_EQ(r.discs[0].artist, "MB Artist feat. Guest");
  EXPECT_EQ(r.discs[0].album, "MB Album");
  EXPECT_EQ(r.discs[0].year, "2004");
  EXPECT_EQ(r.discs[0].titles, (std::vector<std::string>{"M1", "M2", "M3"}));

  std::filesystem::remove_all(options_.storeFolder);  // forget the cached answer
  // Two releases for the same disc id give a match of several with two discs.
  server_.Answer("mb-" + mbId_ + ".json", "{\"releases\":[" + release + "," + release + "]}");
  r = RunLookup(query_, Only(kProviderMusicBrainz), nullptr);
  EXPECT_EQ(r.match, kMatchSeveral);
  EXPECT_EQ(r.discs.size(), 2u);
}

// CD-Text alone gives an exact match; once a disc is saved for kToc it comes first with source
// "Local", and it is not found for another TOC.
TEST_F(LookupTest, UserDiscsAndCdTextComeFirst) {
  DiscQuery withText = query_;
  withText.cdText = {DiscInfo{"Text Artist", "Text Album", "", "", {"t1", "t2", "t3"}, "CD-Text"}};
  LookupOutcome r = RunLookup(withText, Only(kProviderCddb), nullptr);
  ASSERT_EQ(r.match, kMatchExact);
  EXPECT_EQ(r.discs[0].source, "CD-Text");

  ASSERT_TRUE(SaveUserDisc(options_, kToc, DiscInfo{"Me", "Typed", "", "", {"x", "y", "z"}, ""}));
  r = RunLookup(withText, Only(kProviderCddb), nullptr);
  ASSERT_EQ(r.match, kMatchExact);
  EXPECT_EQ(r.discs[0].album, "Typed");
  EXPECT_EQ(r.discs[0].source, "Local");
  EXPECT_TRUE(RunLookup(QueryFromToc("150 9000"), Only(kProviderCddb), nullptr).discs.empty());
}

TEST_F(LookupTest, SilentServerTimesOutAndCancelReleasesTheWindowAtOnce) {
  // The "silent" file is placed in the server's answer folder before the lookups below.
  server_.Answer("silent", "");
  QElapsedTimer t;
  t.start();
  LookupOutcome r = RunLookup(query_, Only(kProviderMusicBrainz), nullptr);
  EXPECT_EQ(r.error, 217);
  // The lookup gives error 217 well within 10 s.
  EXPECT_LT(t.elapsed(), 10000);  // bounded by the timeout, not by the server

  r = RunLookup(query_, Only(kProviderCddb), nullptr);
  EXPECT_EQ(r.error, 217);

  // A job: the window polls, cancels, and is free; the job's thread ends by itself.
  auto job = std::make_unique<CdInfoJob>(query_, Only(kProviderMusicBrainz));
  // After 50 ms the job has not finished.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(job->Finished());
  job->Cancel();
  // Polls for at most 200 × 5 ms, one second, for the job to end after Cancel.
  for (int i = 0; i < 200 && !job->Finished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(job->Finished());
  EXPECT_EQ(job->Outcome().error, 129);
}

// Path parts and ".." are removed, ".." alone falls back to the given name, and a 300-character
// title is cut to 251 bytes with no slash or backslash left.
TEST_F(LookupTest, UnsafeTitlesBecomeSafeFileNames) {
  const std::string longTitle(300, 'L');
  server_.Answer("cddb-query-" + id_, "200 misc " + id_ + " A / B\r\n");
  server_.Answer("cddb-read-misc-" + id_,
                 CddbEntry("misc", id_, "A / B", {"../../escape", "..", "sub/dir\\x" + longTitle}));
  const LookupOutcome r = RunLookup(query_, Only(kProviderCddb), nullptr);
  ASSERT_EQ(r.match, kMatchExact);
  ASSERT_EQ(r.discs[0].titles.size(), 3u);
  EXPECT_EQ(SafeFileName(r.discs[0].titles[0], "g"), "escape");
  EXPECT_EQ(SafeFileName(r.discs[0].titles[1], "Disk0Track2"), "Disk0Track2");
  const std::string third = SafeFileName(r.discs[0].titles[2], "g");
  EXPECT_EQ(third.find_first_of("/\\"), std::string::npos);
  EXPECT_EQ(third.size(), 251u);
}

TEST(TrackTags, TagBlockCarriesTheTrack) {
  const DiscInfo disc{"Artist", "Album", "2001", "Rock", {"First", "Second"}, "CDDB"};
  // Track 2 takes the title at index 1, "Second", and the block is always 4096 bytes here.
  const std::vector<uint8_t> block = MakeTrackTag(disc, 2);
  EXPECT_EQ(block.size(), 4096u);
  arl::TID3v2 tag;
  ASSERT_TRUE(tag.ReadFromBuffer(block.data(), block.size()));
  EXPECT_TRUE(tag.Exists);
  EXPECT_EQ(tag.Title, "Second");
  EXPECT_EQ(tag.Artist, "Artist");
  EXPECT_EQ(tag.Album, "Album");
  EXPECT_EQ(tag.Track, 2);
  EXPECT_EQ(tag.Year, "2001");
  EXPECT_EQ(tag.Genre, "Rock");
}

// Titles from a CD database arrive as UTF-8 and keep every character in the track's tag.
TEST(TrackTags, TextsBeyondLatin1AreKept) {
  const std::string title = "Caf\xc3\xa9 \xe6\x9d\xb1\xe4\xba\xac";  // "Café 東京"
  const DiscInfo disc{"Bj\xc3\xb6rk", "Album", "", "", {title}, "CDDB"};
  arl::TID3v2 tag;
  const std::vector<uint8_t> block = MakeTrackTag(disc, 1);
  ASSERT_TRUE(tag.ReadFromBuffer(block.data(), block.size()));
  EXPECT_EQ(tag.Title, title);
  EXPECT_EQ(tag.Artist, "Bj\xc3\xb6rk");
}

}  // namespace
