/* VTWmaTags: the song information of a WMA (ASF) file, for the burn preparation's CD-Text.
 * Plain C; loaded at run time from the program's folder. */
#ifndef VTWMATAGS_H
#define VTWMATAGS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define VTWMATAGS_API __declspec(dllexport)
#else
#define VTWMATAGS_API __attribute__((visibility("default")))
#endif

/* The song information read; each text zero-terminated UTF-8, cut at a character boundary to fit,
 * empty when the file lacks it. */
#define VTWMATAGS_TEXT_SIZE 256
typedef struct VTWmaTagTexts {
  char title[VTWMATAGS_TEXT_SIZE];
  char artist[VTWMATAGS_TEXT_SIZE]; /* the author field */
  char album[VTWMATAGS_TEXT_SIZE];
} VTWmaTagTexts;

/* Reads the song information of the ASF file at `path` into `texts`. Returns 1 when the file was
 * read as ASF, 0 otherwise (every text then empty). */
VTWMATAGS_API int VTWmaReadTags(const char* path, VTWmaTagTexts* texts);

typedef int (*PFN_VTWmaReadTags)(const char* path, VTWmaTagTexts* texts);

#ifdef __cplusplus
}
#endif

#endif
