/* Loads WmaStream by file name, as the program does, and calls all seven exports from plain C.
 *   wmastream_c_abi_test LIBRARY SAMPLE.wma SCRATCH_FOLDER
 * Playback is exercised when PULSE_SERVER names a sound server (the test runs under
 * scripts/with-pulse.sh). */
#define _POSIX_C_SOURCE 200809L
#define _GNU_SOURCE /* RTLD_NODELETE */

#include <dlfcn.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "WmaStream.h"

_Static_assert(sizeof(WmaFileInfo) == 2328, "record size");
_Static_assert(offsetof(WmaFileInfo, bitrate) == 0, "bitrate");
_Static_assert(offsetof(WmaFileInfo, duration) == 8, "duration");
_Static_assert(offsetof(WmaFileInfo, codecName) == 16, "codec name");
_Static_assert(offsetof(WmaFileInfo, path) == 1040, "path");
_Static_assert(offsetof(WmaFileInfo, codecDescription) == 1300, "codec description");

typedef int (*StartFn)(WmaPlayback**, uint32_t, const char*, uint64_t, uint64_t);
typedef int (*HandleFn)(WmaPlayback*);
typedef int (*PositionFn)(WmaPlayback*, uint32_t*, uint32_t*);
typedef int (*InfoFn)(WmaFileInfo*);
typedef int (*ConvertFn)(const char*, const char*, int32_t*, int32_t*, int32_t*);

static int failures = 0;

#define CHECK(cond)                                                        \
  do {                                                                     \
    if (!(cond)) {                                                         \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                          \
    }                                                                      \
  } while (0)

static void *Resolve(void *lib, const char *name) {
  void *fn = dlsym(lib, name);
  if (fn == NULL) {
    fprintf(stderr, "missing export %s\n", name);
    exit(1);
  }
  return fn;
}

static void SleepMs(long ms) {
  struct timespec t;
  t.tv_sec = ms / 1000;
  t.tv_nsec = (ms % 1000) * 1000000L;
  nanosleep(&t, NULL);
}

static unsigned long FileSize(const char *path) {
  FILE *f = fopen(path, "rb");
  long size = -1;
  if (f == NULL) return 0;
  if (fseek(f, 0, SEEK_END) == 0) size = ftell(f);
  fclose(f);
  return size < 0 ? 0 : (unsigned long)size;
}

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s LIBRARY SAMPLE.wma SCRATCH_FOLDER\n", argv[0]);
    return 2;
  }
  /* Loaded for the rest of the run, as the program keeps it. Some of the library's own
   * dependencies keep process-wide allocations made when they load, which a real unload would
   * leave behind. */
  void *lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (lib == NULL) {
    fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
    return 1;
  }
  /* Object pointers to function pointers go through memcpy, as ISO C wants. */
  StartFn start;
  HandleFn stop, pause, resume;
  PositionFn position;
  InfoFn info;
  ConvertFn convert;
  void *p;
  p = Resolve(lib, "StartPlayBack"); memcpy(&start, &p, sizeof p);
  p = Resolve(lib, "StopPlayBack"); memcpy(&stop, &p, sizeof p);
  p = Resolve(lib, "PausePlayBack"); memcpy(&pause, &p, sizeof p);
  p = Resolve(lib, "ResumePlayBack"); memcpy(&resume, &p, sizeof p);
  p = Resolve(lib, "GetPlayBackPosition"); memcpy(&position, &p, sizeof p);
  p = Resolve(lib, "GetFileInfo"); memcpy(&info, &p, sizeof p);
  p = Resolve(lib, "ConvertWmaFileIntoWave"); memcpy(&convert, &p, sizeof p);
  CHECK(dlsym(lib, "_ZN9wmastream9WmaReader4OpenERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEmm") == NULL);

  /* File information. */
  WmaFileInfo record;
  memset(&record, 0, sizeof record);
  CHECK(strlen(argv[2]) < sizeof record.path);
  strncpy(record.path, argv[2], sizeof record.path - 1);
  CHECK(info(&record) == WMA_OK);
  CHECK(record.bitrate == 24000);
  CHECK(record.duration == 320);
  CHECK(strcmp(record.codecName, "Windows Media Audio V8") == 0);
  strcpy(record.path, "http://localhost/x.wma");
  CHECK(info(&record) == WMA_ERR_FILE_INFO);

  /* Conversion. */
  char wav[4096];
  snprintf(wav, sizeof wav, "%s/c_abi_test.wav", argv[3]);
  int32_t cancel = 0, percent = -1, status = -1;
  CHECK(convert(argv[2], wav, &cancel, &percent, &status) == WMA_OK);
  CHECK(status == WMA_STATUS_FINISHED);
  /* Percent of the size the 320 ms duration promises: 8000 frames/s x 2 bytes. */
  CHECK(FileSize(wav) > 46);
  CHECK(percent == (int32_t)((FileSize(wav) - 46) * 100 / (320 * 16)));
  remove(wav);
  CHECK(convert("/nonexistent/x.wma", wav, &cancel, &percent, &status) == WMA_ERR_CONVERT_OPEN);
  CHECK(status == WMA_STATUS_FAILED);

  /* Playback: the sample is 0.32 s long. */
  WmaPlayback *handle = NULL;
  CHECK(start(&handle, WMA_DEFAULT_DEVICE, "/nonexistent/x.wma", 0, 0) == WMA_ERR_PLAY_START);
  CHECK(handle == NULL);
  if (getenv("PULSE_SERVER") != NULL) {
    CHECK(start(&handle, WMA_DEFAULT_DEVICE, argv[2], 0, 0) == WMA_OK);
    CHECK(handle != NULL);
    if (handle != NULL) {
      uint32_t ms = 0, ended = 0;
      CHECK(pause(handle) == WMA_OK);
      CHECK(resume(handle) == WMA_OK);
      CHECK(position(handle, &ms, &ended) == WMA_OK);
      /* Once the output has closed by itself, resuming fails and stopping reports it. */
      int waited = 0;
      while (resume(handle) == WMA_OK && waited < 10000) {
        SleepMs(50);
        waited += 50;
      }
      CHECK(resume(handle) == WMA_ERR_RESUME);
      CHECK(position(handle, &ms, &ended) == WMA_OK);
      CHECK(ended == 1);
      CHECK(stop(handle) == WMA_ERR_STOP_RESET);
    }
  } else {
    printf("no sound server: playback not exercised\n");
  }
  CHECK(stop(NULL) == WMA_ERR_STOP_RESET);
  CHECK(pause(NULL) == WMA_ERR_PAUSE);
  CHECK(resume(NULL) == WMA_ERR_RESUME);

  dlclose(lib);
  if (failures != 0) {
    fprintf(stderr, "%d checks failed\n", failures);
    return 1;
  }
  printf("all WmaStream exports work from C\n");
  return 0;
}
