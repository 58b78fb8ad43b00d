#pragma once
// A list of same-sized pictures that tool bars, menus and combo boxes take by index.
//
// Two kinds of transparency meet here. A bitmap put into the list names one colour as its
// mask colour, purple by default, and every pixel of that colour becomes transparent.
// Pictures kept on their own (default pictures, picker entries, channel logos) take the
// colour of their bottom-left pixel as transparent instead (MakeTransparent).
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRgb>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

// The mask colour of every bitmap put into an image list: purple $800080.
inline constexpr QRgb kMaskPurple = 0xFF800080u;

// Every pixel that has the colour of the bottom-left pixel becomes fully transparent. A null
// image stays null; the result is in ARGB32 (premultiplied) form.
QImage MakeTransparent(QImage image);
// Every pixel of the colour `mask` (alpha ignored) becomes fully transparent.
QImage MakeMaskTransparent(QImage image, QRgb mask);

class TImageList {
 public:
  TImageList(int width, int height);
  explicit TImageList(QSize size) : TImageList(size.width(), size.height()) {}

  int Width() const { return size_.width(); }
  int Height() const { return size_.height(); }
  QSize Size() const { return size_; }
  int Count() const { return static_cast<int>(images_.size()); }

  // Every picture is stored at the list's size: a larger one is cut to its top-left part,
  // a smaller one is placed top-left on a transparent cell.
  //
  // Appends a bitmap with `mask` as its transparent colour; the new index, -1 for a null
  // bitmap.
  int AddMasked(const QImage& bitmap, QRgb mask = kMaskPurple);
  // Replaces image `index`; false (and the list unchanged) for an index outside the list or
  // a null bitmap.
  bool ReplaceMasked(int index, const QImage& bitmap, QRgb mask = kMaskPurple);
  // The same for pictures whose transparency is already their own (PNG files).
  int Add(const QPixmap& picture);
  bool Replace(int index, const QPixmap& picture);
  // Appends the picture of a file (the program's own resources) without reading it yet: it is
  // read when it is first drawn or asked for, so pictures that only menus show cost nothing
  // until a menu opens. An unreadable file gives a null picture then.
  int AddFile(const QString& path);

  // Keeps the first `count` images (all when the list is not longer).
  void Trim(int count);
  void Clear() { images_.clear(); }

  // A null pixmap or icon for an index outside the list.
  QPixmap Pixmap(int index) const;
  QIcon Icon(int index) const;

 private:
  struct TCell;
  QPixmap Fit(const QImage& image) const;
  bool Valid(int index) const { return index >= 0 && index < Count(); }

  QSize size_;
  std::vector<std::shared_ptr<TCell>> images_;
};
