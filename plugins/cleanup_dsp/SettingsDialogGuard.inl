#include <QApplication>
#include <QWidget>

#include <new>

namespace arl::cleanup {

template <typename Show>
int32_t GuardDialog(ArlWindowHandle parent, void* params, Show show) {
  if (!params) return ARL_FX_INVALID_PARAM;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return ARL_FX_DIALOG_FAILED;
  try {
    return show(static_cast<QWidget*>(parent));
  } catch (const std::bad_alloc&) {
    return ARL_FX_NO_MEMORY;
  } catch (...) {
    return ARL_FX_EXC_DIALOG;
  }
}

}  // namespace arl::cleanup
