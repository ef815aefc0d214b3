// The one export of vtwav2ra.
#include <QApplication>

#include <cstring>

#include "RaExportDialog.h"
#include "vtwav2ra.h"

// Returns 1 for a null path or an empty source, 2 without a QApplication, and 1 for any exception.
// Otherwise it blocks in the modal dialog and maps any outcome but 0 to 129.
extern "C" VTWAV2RA_API int VTWAV2RA_CALL RAExport(void* ownerWindow, const char* wavPath, char* raPath) {
  if (wavPath == nullptr || raPath == nullptr || *wavPath == '\0') return VTWAV2RA_ERR_ARGUMENT;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return VTWAV2RA_ERR_NO_UI;
  try {
    const std::string proposed(raPath, strnlen(raPath, VTWAV2RA_PATH_SIZE - 1));
    vtwav2ra::RaExportDialog dialog(static_cast<QWidget*>(ownerWindow), wavPath, proposed);
    dialog.exec();
    if (dialog.Outcome() != 0) return VTWAV2RA_CANCELLED;
    const std::string written = dialog.RaPath();
    // A chosen path longer than 259 characters is cut, and the terminator is written explicitly
    // because strncpy leaves none then.
    std::strncpy(raPath, written.c_str(), VTWAV2RA_PATH_SIZE - 1);
    raPath[VTWAV2RA_PATH_SIZE - 1] = '\0';
    return VTWAV2RA_OK;
  } catch (...) {
    return VTWAV2RA_ERR_ARGUMENT;
  }
}
