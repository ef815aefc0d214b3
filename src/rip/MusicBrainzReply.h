// The MusicBrainz web service's answer to a disc-id look-up (JSON): every release that holds a
// medium with the disc id, with its artist credit, title, date and the medium's track titles.
#pragma once

#include <QByteArray>

#include <string>
#include <vector>

#include "CdInfoTypes.h"

namespace arl::rip {

// False when the reply is not the JSON object the service sends (the caller reports 217);
// true with no discs for an object without matching releases.
bool ParseMusicBrainzDiscReply(const QByteArray& reply, const std::string& discId, std::vector<DiscInfo>& discs);

}  // namespace arl::rip
