// Fuzzes the MusicBrainz reply parser and the TOC-string reader with arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CdInfoTypes.h"
#include "MusicBrainzReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  std::vector<arl::rip::DiscInfo> discs;
  arl::rip::ParseMusicBrainzDiscReply(bytes, "abc", discs);
  (void)arl::rip::QueryFromToc(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
