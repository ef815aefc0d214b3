// The program's pictures, compiled in from resources/: button faces (up, down, disabled), the
// logo strips and the skin pieces of the Rip and Burn windows.
#pragma once

#include <QPixmap>
#include <QString>

class TARL32RectBtnEx;

namespace arl {

// ":/buttons/<name>_<state>.png", state "up", "down" or "disabled".
QPixmap ButtonPicture(const QString& name, const char* state);
// The logo strip `name` (a file of the logo folder).
QPixmap LogoPicture(const QString& name);

// Gives a button its three pictures and the settings every window uses for its buttons.
void DressButton(TARL32RectBtnEx* button, const QString& pictureName);

// The folders of the nine skin pieces, the button faces and the logo strips.
QString SkinFolder();
QString ButtonFolder();
QString LogoFolder();

}  // namespace arl
