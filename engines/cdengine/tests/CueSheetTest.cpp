// The CUE sheet text of a written image and the CD-Text cleaning.
#include <gtest/gtest.h>

#include "CueSheet.h"

namespace {

using arl::burn::BuildCueSheet;
using arl::burn::CdText;

TEST(CueSheet, TextsBecomeLatin1WithoutQuotesOrControlCharacters) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Plain Title", "Plain Title"},
      {"Say \"Hi\"", "Say 'Hi'"},
      {"Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xE9 ?"},  // e-acute stays (ISO-8859-1), the euro sign does not
      {"tab\there\r\n", "tabhere"},
      {"bad \xFF byte", "bad ? byte"},
      {std::string(100, 'a'), std::string(80, 'a')},
      {"trailing   ", "trailing"},
  };
  // CdText turns double quotes into apostrophes, drops control characters, replaces characters
  // outside ISO-8859-1 and invalid bytes with '?', keeps 80 characters and trims trailing spaces.
  for (const Case& c : cases) EXPECT_EQ(CdText(c.in), c.out) << c.in;
}

TEST(CueSheet, TracksStartAtTheirSectorsAndEmptyTextsAreLeftOut) {
  // 4575 sectors at 75 a second are 61 s, so INDEX 01 01:01:00; the empty disc performer and the
  // second track's empty texts produce no lines.
  const std::string cue = BuildCueSheet("Burned CD 3.bin", "Album", "", {{0, "One", "Artist"}, {4575, "", ""}});
  EXPECT_EQ(cue,
            "TITLE \"Album\"\n"
            "FILE \"Burned CD 3.bin\" BINARY\n"
            "  TRACK 01 AUDIO\n"
            "    TITLE \"One\"\n"
            "    PERFORMER \"Artist\"\n"
            "    INDEX 01 00:00:00\n"
            "  TRACK 02 AUDIO\n"
            "    INDEX 01 01:01:00\n");
}

}  // namespace
