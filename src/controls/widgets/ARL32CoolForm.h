// TARL32CoolForm: a top-level window whose client area is covered by a skin tiled from nine
// shared pieces. The Rip and Burn windows derive from it. The skin is rebuilt on every resize
// and lies below every other control of the window.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QString>

#include <array>

#include "SkinTiling.h"

class TARL32CoolForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TARL32CoolForm(QWidget* parent = nullptr);
  ~TARL32CoolForm() override;

  // Loads the nine pieces ("topleft", "topright", "botLeft", "botRight", "top", "bot", "left",
  // "right", "center") once for all instances from `folder` + name + ".png" (the program's
  // resources by default). Returns false when a piece is missing; the skin then leaves it out.
  static bool LoadSkinPieces(const QString& folder = QStringLiteral(":/skin/"));
  // Frees the shared pieces (at program exit).
  static void ReleaseSkinPieces();
  static bool SkinPiecesLoaded();

  // The skin as it stands (client size).
  const QImage& Skin() const { return skin_; }
  // The widget the window's controls go on; the skin is its background.
  QWidget* Surface() const { return surface_; }

  // Builds a skin of the given size from the shared pieces. Returns false when a piece could
  // not be drawn; the image is complete as far as the drawing got.
  static bool BuildSkin(QImage& skin, int width, int height);

 private:
  void RebuildSkin();

  QImage skin_;
  QWidget* surface_ = nullptr;
};
