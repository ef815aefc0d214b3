/*
 * Reads the title, artist and album tags of a WMA file through FFmpeg's ASF demuxer into the
 * caller's fixed-size UTF-8 buffers. VTWmaReadTags clears the buffers, opens the file with ASF
 * forced, looks up each key with Field and copies it with CopyText, which cuts at a character
 * boundary.
 */
#include "VTWmaTags.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

#include <cstring>

namespace {

// Copies `text` into `out` (of `size` bytes, at least 1), cut so that no UTF-8 character is split.
void CopyText(const char* text, char* out, size_t size) {
  // A null text counts as empty, so a missing tag gives an empty buffer.
  size_t n = text != nullptr ? std::strlen(text) : 0;
  if (n >= size) {
    // Keep size-1 bytes, then drop the character that text[n] belongs to if it is cut. For
    // example, with size 4 and "ab" followed by a 2-byte character, n=3 is a continuation byte, so
    // n becomes 2 and "ab" is kept.
    n = size - 1;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // a continuation byte
  }
  if (n > 0) std::memcpy(out, text, n);
  out[n] = '\0';
}

const char* Field(const AVDictionary* metadata, const char* key) {
  const AVDictionaryEntry* entry = av_dict_get(metadata, key, nullptr, 0);
  return entry != nullptr && entry->value != nullptr ? entry->value : nullptr;
}

}  // namespace

extern "C" VTWMATAGS_API int VTWmaReadTags(const char* path, VTWmaTagTexts* texts) {
  if (texts == nullptr) return 0;
  // Cleared before any check, so every 0 return leaves the texts empty.
  texts->title[0] = texts->artist[0] = texts->album[0] = '\0';
  if (path == nullptr) return 0;
  av_log_set_level(AV_LOG_QUIET);  // no FFmpeg messages on the host program's standard error
  const AVInputFormat* asf = av_find_input_format("asf");
  if (asf == nullptr) return 0;
  AVFormatContext* context = nullptr;
  if (avformat_open_input(&context, path, asf, nullptr) < 0) return 0;
  const char* artist = Field(context->metadata, "artist");
  // The author field stands in only when no artist tag exists.
  if (artist == nullptr) artist = Field(context->metadata, "author");
  CopyText(Field(context->metadata, "title"), texts->title, sizeof texts->title);
  CopyText(artist, texts->artist, sizeof texts->artist);
  CopyText(Field(context->metadata, "album"), texts->album, sizeof texts->album);
  avformat_close_input(&context);
  return 1;
}
