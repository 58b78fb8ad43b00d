/*
 * Keeps pictures at one common cell size and hands them out by index as pixmaps or icons. Pictures
 * added from memory are fitted to the cell at once, while AddFile stores just a path that
 * TCell::Picture() reads at first need. Cells are held by shared_ptr, and an icon made before the
 * read shares its cell through TCellIconEngine, so it stays drawable after the list drops or
 * replaces that entry. Pixmap() and such icons fill the same cell, so the file is loaded at most
 * once between them.
 */
#include "ImageList.h"

#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <functional>
#include <optional>
#include <utility>

// Colours are compared without alpha: kMaskPurple 0xFF800080 gives the key 0x800080, so a
// half-transparent pixel 0x80800080 matches too.
QImage MakeMaskTransparent(QImage image, QRgb mask) {
  if (image.isNull()) return image;
  // The loop below treats each scan line as an array of QRgb, which holds only for a 32-bit ARGB
  // layout.
  image = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = mask & RGB_MASK;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & RGB_MASK) == key) line[x] = 0;
  }
  return image;
}

QImage MakeTransparent(QImage image) {
  if (image.isNull()) return image;
  // Rows count from the top, so height - 1 is the bottom one; the colour must be read before the
  // image is moved away.
  const QRgb corner = image.pixel(0, image.height() - 1);
  return MakeMaskTransparent(std::move(image), corner);
}

namespace {

QPixmap FitToCell(const QImage& image, QSize size) {
  if (image.size() == size) return QPixmap::fromImage(image);
  QImage cell(size, QImage::Format_ARGB32_Premultiplied);
  cell.fill(Qt::transparent);
  QPainter painter(&cell);
  // Source mode copies alpha as it is instead of blending. A 20x20 image drawn into a 16x16 cell
  // loses its right and bottom 4 pixels.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, image);
  painter.end();
  return QPixmap::fromImage(cell);
}

}  // namespace

// One picture of the list: made at once, or read from its file at its first use.
struct TImageList::TCell {
  QSize size;
  QString file;  // still to be read when not empty
  QPixmap picture;

  const QPixmap& Picture() {
    if (!file.isEmpty()) {
      const QImage image(file);
      if (!image.isNull()) picture = FitToCell(image, size);
      // Cleared after a failed read too, so an unreadable file is tried once and the picture stays
      // null.
      file.clear();
    }
    return picture;
  }
};

namespace {

// The icon of a cell whose file is still to be read: it reads it when it is first drawn, and
// from then on is the icon the read picture makes. Its size is the cell's without reading.
class TCellIconEngine final : public QIconEngine {
 public:
  TCellIconEngine(std::function<const QPixmap&()> picture, QString file, QSize size)
      : picture_(std::move(picture)), file_(std::move(file)), size_(size) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    // Shrinks to fit but never enlarges: a 32x16 cell asked for 16x16 answers 16x8, and asked for
    // 64x64 answers 32x16.
    QSize actual = size_;
    if (actual.width() > size.width() || actual.height() > size.height()) actual.scale(size, Qt::KeepAspectRatio);
    return actual;
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {size_}; }
  QIconEngine* clone() const override { return new TCellIconEngine(*this); }
  QString key() const override { return QStringLiteral("TCellIconEngine"); }
  // Buttons ask this as they are made: the file's header tells it without reading the picture.
  bool isNull() override {
    if (icon_) return icon_->isNull();
    // Uses the engine's own copy of the path, because the cell clears its own after reading; the
    // answer is kept, so the header is checked once.
    if (!readable_) readable_ = QImageReader(file_).canRead();
    return !*readable_;
  }

 private:
  std::function<const QPixmap&()> picture_;
  QString file_;
  QSize size_;
  std::optional<QIcon> icon_;
  std::optional<bool> readable_;

  const QIcon& Icon() {
    if (!icon_) icon_ = QIcon(picture_());
    return *icon_;
  }
};

}  // namespace

TImageList::TImageList(int width, int height) : size_(width > 0 ? width : 1, height > 0 ? height : 1) {}

QPixmap TImageList::Fit(const QImage& image) const { return FitToCell(image, size_); }

int TImageList::AddMasked(const QImage& bitmap, QRgb mask) {
  if (bitmap.isNull()) return -1;
  images_.push_back(std::make_shared<TCell>(TCell{size_, QString(), Fit(MakeMaskTransparent(bitmap, mask))}));
  return Count() - 1;
}

bool TImageList::ReplaceMasked(int index, const QImage& bitmap, QRgb mask) {
  if (!Valid(index) || bitmap.isNull()) return false;
  // A new cell takes the place of the old one, so icons already given out keep the earlier
  // picture.
  images_[static_cast<size_t>(index)] = std::make_shared<TCell>(TCell{size_, QString(), Fit(MakeMaskTransparent(bitmap, mask))});
  return true;
}

int TImageList::Add(const QPixmap& picture) {
  if (picture.isNull()) return -1;
  images_.push_back(std::make_shared<TCell>(TCell{size_, QString(), Fit(picture.toImage())}));
  return Count() - 1;
}

bool TImageList::Replace(int index, const QPixmap& picture) {
  if (!Valid(index) || picture.isNull()) return false;
  images_[static_cast<size_t>(index)] = std::make_shared<TCell>(TCell{size_, QString(), Fit(picture.toImage())});
  return true;
}

int TImageList::AddFile(const QString& path) {
  images_.push_back(std::make_shared<TCell>(TCell{size_, path, QPixmap()}));
  return Count() - 1;
}

void TImageList::Trim(int count) {
  if (count < 0) count = 0;
  // Only ever shrinks: growing would add null pointers, which Pixmap() and Icon() dereference.
  if (count < Count()) images_.resize(static_cast<size_t>(count));
}

QPixmap TImageList::Pixmap(int index) const {
  return Valid(index) ? images_[static_cast<size_t>(index)]->Picture() : QPixmap();
}

QIcon TImageList::Icon(int index) const {
  if (!Valid(index)) return QIcon();
  const std::shared_ptr<TCell>& cell = images_[static_cast<size_t>(index)];
  if (cell->file.isEmpty()) return QIcon(cell->picture);
  // The lambda holds the cell by shared_ptr, which keeps the returned reference valid for as long
  // as the engine lives.
  return QIcon(new TCellIconEngine([cell]() -> const QPixmap& { return cell->Picture(); }, cell->file, size_));
}
