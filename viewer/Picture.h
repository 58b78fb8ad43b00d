#pragma once
// A loaded picture as the shared records carry it (a channel's logo): the records only pass
// it around, the windows draw it.
#include <QPixmap>

struct TPicture {
  QPixmap Pixmap;
};
