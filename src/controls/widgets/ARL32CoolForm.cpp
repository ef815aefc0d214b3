/*
 * Keeps one static set of skin pieces shared by every form, and paints a skin tiled from them
 * behind each form's controls. LoadSkinPieces fills the shared set, and ReleaseSkinPieces empties
 * it. Each form owns a SkinSurface as its central widget. Every resize of the surface calls back
 * into RebuildSkin, which has BuildSkin draw the pieces at the places PlanSkin gives for the new
 * client size and then schedules a repaint. The pieces must be loaded before a form is sized, or
 * the skin comes out without them.
 */
#include "ARL32CoolForm.h"

#include <QPainter>
#include <QResizeEvent>

#include <functional>

#include "ErrorMessage.h"
#include "PngPicture.h"
#include "ResultCodes.h"

namespace {

// The static is built on first use and holds one image per SkinPiece value, indexed by that value.
std::array<QImage, arl::kSkinPieceCount>& Pieces() {
  static std::array<QImage, arl::kSkinPieceCount> pieces;
  return pieces;
}

// The window's client surface: paints the skin of its form under every child.
class SkinSurface final : public QWidget {
 public:
  SkinSurface(TARL32CoolForm* form, std::function<void()> resized)
      : QWidget(form), form_(form), resized_(std::move(resized)) {
    // Tells Qt the paint event covers every pixel, so the background is not erased first.
    // paintEvent keeps that promise by filling any area the skin misses.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    // The form's callback runs before the base handler, so the skin already matches the new size
    // when the next paint happens.
    resized_();  // the skin follows the client size before anything is painted
    QWidget::resizeEvent(event);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QImage& skin = form_->Skin();
    // The skin is null for a zero-sized client or when its image could not be allocated. The
    // window colour is then painted instead.
    if (skin.isNull()) {
      p.fillRect(rect(), palette().color(QPalette::Window));
      return;
    }
    p.drawImage(0, 0, skin);
    // If the skin is smaller than the widget, the uncovered strips on the right and at the bottom
    // are filled.
    if (skin.width() < width()) p.fillRect(skin.width(), 0, width() - skin.width(), height(), palette().color(QPalette::Window));
    if (skin.height() < height()) p.fillRect(0, skin.height(), width(), height() - skin.height(), palette().color(QPalette::Window));
  }

 private:
  TARL32CoolForm* form_;
  std::function<void()> resized_;
};

}  // namespace

TARL32CoolForm::TARL32CoolForm(QWidget* parent) : QMainWindow(parent) {
  surface_ = new SkinSurface(this, [this] { RebuildSkin(); });
  surface_->setObjectName(QStringLiteral("SkinImage"));
  setCentralWidget(surface_);
  // Builds the skin once for the starting size, because the surface may not get a resize event
  // before its first paint.
  RebuildSkin();
}

TARL32CoolForm::~TARL32CoolForm() = default;

bool TARL32CoolForm::LoadSkinPieces(const QString& folder) {
  bool complete = true;
  for (int i = 0; i < arl::kSkinPieceCount; ++i) {
    const QImage piece = arl::ReadPngPicture(folder + QString::fromLatin1(arl::SkinPieceName(static_cast<arl::SkinPiece>(i))) +
                                             QStringLiteral(".png"));
    if (piece.isNull()) complete = false;
    // Every slot is overwritten, so a file that fails to read clears a piece loaded earlier.
    // Loading still goes on through the remaining pieces.
    Pieces()[static_cast<std::size_t>(i)] = piece;
  }
  return complete;
}

void TARL32CoolForm::ReleaseSkinPieces() {
  for (QImage& piece : Pieces()) piece = QImage();
}

bool TARL32CoolForm::SkinPiecesLoaded() {
  for (const QImage& piece : Pieces())
    if (piece.isNull()) return false;
  return true;
}

bool TARL32CoolForm::BuildSkin(QImage& skin, int width, int height) {
  if (width <= 0 || height <= 0) {
    skin = QImage();
    return true;
  }
  skin = QImage(width, height, QImage::Format_RGB32);
  if (skin.isNull()) return false;
  // Black shows wherever no piece lands.
  skin.fill(Qt::black);
  arl::SkinPieceSizes sizes{};
  for (int i = 0; i < arl::kSkinPieceCount; ++i) {
    const QImage& piece = Pieces()[static_cast<std::size_t>(i)];
    // The sizes come from the loaded images, so a missing piece has a size of 0 × 0.
    sizes[static_cast<std::size_t>(i)] = {piece.width(), piece.height()};
  }
  QPainter p(&skin);
  for (const arl::SkinPlacement& place : arl::PlanSkin(width, height, sizes)) {
    const QImage& piece = Pieces()[static_cast<std::size_t>(place.piece)];
    if (piece.isNull()) return false;  // the skin stays as far as it got
    p.drawImage(place.x, place.y, piece);
  }
  return true;
}

void TARL32CoolForm::RebuildSkin() {
  const QSize client = surface_->size();
  // The message appears only when all pieces are loaded, so the failure must come from the image
  // allocation. A failure caused by a missing piece stays silent.
  if (!BuildSkin(skin_, client.width(), client.height()) && SkinPiecesLoaded()) {
    arl::ShowText("Error: The system might be low on resources. Please close other applications and try again.",
                  arl::kAppTitle, arl::PromptIcon::Error);
  }
  surface_->update();
}

