// Look-up through the CDDB protocol over HTTP with libcddb (gnudb by default): the query by disc
// id, then the read of every candidate it named.
#pragma once

#include <string>

#include "CdInfoTypes.h"

namespace arl::rip {

inline constexpr const char* kDefaultCddbUrl = "http://gnudb.gnudb.org/~cddb/cddb.cgi";

// The freedb disc id of the query, in eight hex digits.
std::string CddbDiscId(const DiscQuery& query);
// `url`: http://host[:port]/path. Blocks for at most about `timeoutSeconds` per request.
LookupOutcome CddbLookup(const DiscQuery& query, const std::string& url, int timeoutSeconds);

}  // namespace arl::rip
