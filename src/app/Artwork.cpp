/*
 * Turns picture names into paths inside the compiled-in resources and loads them through
 * PngPixmap. DressButton combines three ButtonPicture lookups with one fixed set of button
 * settings, so buttons on every window look alike. The folder functions give the ":/" prefixes
 * that match the subfolders the artwork generator writes into.
 */
#include "Artwork.h"

#include "widgets/ARL32RectBtnEx.h"
#include "widgets/PngPicture.h"

namespace arl {

// For example, ("play", "down") gives ":/buttons/play_down.png".
QPixmap ButtonPicture(const QString& name, const char* state) {
  return PngPixmap(ButtonFolder() + name + QLatin1Char('_') + QString::fromLatin1(state) +
                 QStringLiteral(".png"));
}

QPixmap LogoPicture(const QString& name) { return PngPixmap(LogoFolder() + name); }

void DressButton(TARL32RectBtnEx* button, const QString& pictureName) {
  button->SetUpImage(ButtonPicture(pictureName, "up"));
  button->SetDownImage(ButtonPicture(pictureName, "down"));
  button->SetDisabledImage(ButtonPicture(pictureName, "disabled"));
  // Both fill colours come from the button's own palette, so the area around the face matches the
  // widget behind it.
  const QColor window = button->palette().color(QPalette::Window);
  button->SetColor(window);
  button->SetDownColor(window);
  button->SetCaptionLeftPos(2);
  button->SetCaptionTopPos(2);
  button->SetImageLeftPos(0);
  button->SetButtonUpCaptionColor(Qt::white);
  button->SetButtonDownCaptionColor(Qt::blue);
  button->SetDrawBorder(false);
  button->SetOptimalCaption(true);
}

QString SkinFolder() { return QStringLiteral(":/skin/"); }
QString ButtonFolder() { return QStringLiteral(":/buttons/"); }
QString LogoFolder() { return QStringLiteral(":/logo/"); }

}  // namespace arl
