/* The update component's data library: it carries the version of the installed program data and
   is the file an update package replaces. */
#if defined(_WIN32)
#define VTUPD_EXPORT __declspec(dllexport)
#else
#define VTUPD_EXPORT __attribute__((visibility("default")))
#endif

VTUPD_EXPORT const char* VTUpdDataVersion(void);

const char* VTUpdDataVersion(void) { return VTUPD_DATA_VERSION; }
