// The Rip window's rules for names and times: the TOC string that identifies a disc, the generic
// track names "Disk<N>Track<k>.wav", track times, the characters a caption loses before it
// becomes a file name, and safe file names made from titles a CD database sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace arl::rip {

// One start entry of the TOC string: start + 150 in decimal followed by one blank.
std::string TocEntry(int32_t start);
// The lead-out entry: last start + last length + 150, no trailing blank.
std::string TocLeadOut(int32_t lastStart, int32_t lastLength);
// The whole TOC string of a disc: `starts` of every track in disc order (data tracks too).
std::string TocString(const std::vector<int32_t>& starts, int32_t lastLength);

// The smallest N >= 0 for which no file "Disk<N>*.wav" exists in `folder`.
int NextDiskNumber(const std::string& folder);
std::string GenericName(int disk, int track);  // "Disk0Track3.wav"

// Whole seconds of a track of `frames` frames and its time text "  hh:mm:ss".
int32_t TrackSeconds(int32_t frames);
std::string TrackTimeText(int32_t frames);

// Removes * ; < > " ? : / \ | from a caption (the characters a file name cannot hold).
std::string StripCaption(const std::string& caption);
// True when the name's last dot is followed by at least one character ("Mr. Jones" counts).
bool HasExtension(const std::string& name);
// The name with ".wav" appended when it has no extension.
std::string WithWavExtension(const std::string& name);

// A file name made from a title from outside (CD-Text, a CD database or the user): the caption
// characters are stripped, control characters removed, leading dots, blanks and dashes dropped,
// trailing blanks and dots trimmed, and the UTF-8 name cut at a character boundary so that it
// plus ".wav" fits in `maxBytes`. A title that leaves nothing (".", "..", "") gives `fallback`.
std::string SafeFileName(const std::string& title, const std::string& fallback, std::size_t maxBytes = 255);

}  // namespace arl::rip
