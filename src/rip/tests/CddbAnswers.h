// A CDDB server's answer to "cddb read": the xmcd entry of a disc, as the tests' server sends it.
#pragma once

#include <string>
#include <vector>

namespace arltest {

inline std::string CddbEntry(const std::string& cat, const std::string& id, const std::string& dtitle,
                             const std::vector<std::string>& titles, const std::vector<int>& offsets, int seconds) {
  std::string s = "210 " + cat + " " + id + " CD database entry follows (until terminating `.')\r\n# xmcd\r\n#\r\n";
  s += "# Track frame offsets:\r\n";
  for (int o : offsets) s += "#\t" + std::to_string(o) + "\r\n";
  s += "#\r\n# Disc length: " + std::to_string(seconds) + " seconds\r\n#\r\n# Revision: 1\r\n#\r\n";
  s += "DISCID=" + id + "\r\nDTITLE=" + dtitle + "\r\nDYEAR=1999\r\nDGENRE=Ambient\r\n";
  for (std::size_t i = 0; i < titles.size(); ++i) s += "TTITLE" + std::to_string(i) + "=" + titles[i] + "\r\n";
  s += "EXTD=\r\n";
  for (std::size_t i = 0; i < titles.size(); ++i) s += "EXTT" + std::to_string(i) + "=\r\n";
  return s + "PLAYORDER=\r\n.\r\n";
}

}  // namespace arltest
