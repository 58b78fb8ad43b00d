#include "ImageList.h"

#include <QPainter>
#include <utility>

QImage MakeMaskTransparent(QImage image, QRgb mask) {
  if (image.isNull()) return image;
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
  const QRgb corner = image.pixel(0, image.height() - 1);
  return MakeMaskTransparent(std::move(image), corner);
}

TImageList::TImageList(int width, int height) : size_(width > 0 ? width : 1, height > 0 ? height : 1) {}

QPixmap TImageList::Fit(const QImage& image) const {
  if (image.size() == size_) return QPixmap::fromImage(image);
  QImage cell(size_, QImage::Format_ARGB32_Premultiplied);
  cell.fill(Qt::transparent);
  QPainter painter(&cell);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, image);
  painter.end();
  return QPixmap::fromImage(cell);
}

int TImageList::AddMasked(const QImage& bitmap, QRgb mask) {
  if (bitmap.isNull()) return -1;
  images_.push_back(Fit(MakeMaskTransparent(bitmap, mask)));
  return Count() - 1;
}

bool TImageList::ReplaceMasked(int index, const QImage& bitmap, QRgb mask) {
  if (!Valid(index) || bitmap.isNull()) return false;
  images_[static_cast<size_t>(index)] = Fit(MakeMaskTransparent(bitmap, mask));
  return true;
}

int TImageList::Add(const QPixmap& picture) {
  if (picture.isNull()) return -1;
  images_.push_back(Fit(picture.toImage()));
  return Count() - 1;
}

bool TImageList::Replace(int index, const QPixmap& picture) {
  if (!Valid(index) || picture.isNull()) return false;
  images_[static_cast<size_t>(index)] = Fit(picture.toImage());
  return true;
}

void TImageList::Trim(int count) {
  if (count < 0) count = 0;
  if (count < Count()) images_.resize(static_cast<size_t>(count));
}

QPixmap TImageList::Pixmap(int index) const {
  return Valid(index) ? images_[static_cast<size_t>(index)] : QPixmap();
}

QIcon TImageList::Icon(int index) const { return Valid(index) ? QIcon(images_[static_cast<size_t>(index)]) : QIcon(); }
