#pragma once
// The colour dialog, run through one service that tests answer in place of the user (the
// rule of the message boxes: with no answerer on the offscreen platform the dialog aborts
// the process instead of waiting for a click).
#include <QColor>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace plat {

struct ColorDialogRequest {
  QColor initial;
  bool fullOpen = false;  // the custom colours offered at once
  QWidget* parent = nullptr;
};

// Stands in for the user: the chosen colour, or nothing for Cancel.
using ColorDialogAnswerer = std::function<std::optional<QColor>(const ColorDialogRequest&)>;

class ColorDialogService {
 public:
  // Replaces the real dialog; an empty function restores it. Returns the previous one.
  static ColorDialogAnswerer SetAnswerer(ColorDialogAnswerer answerer);
  static bool HasAnswerer();
};

// Opens the colour dialog on color; true with color set to the choice when confirmed.
bool ExecuteColorDialog(QColor& color, bool fullOpen, QWidget* parent = nullptr);

// Answers every colour dialog for the life of the object and keeps what was asked: the next
// queued answer (nothing = Cancel), cancelled when the queue is empty. The answerer in place
// before is restored afterwards.
class ScopedColorDialogAnswers {
 public:
  explicit ScopedColorDialogAnswers(std::vector<std::optional<QColor>> answers = {});
  ~ScopedColorDialogAnswers();
  ScopedColorDialogAnswers(const ScopedColorDialogAnswers&) = delete;
  ScopedColorDialogAnswers& operator=(const ScopedColorDialogAnswers&) = delete;

  const std::vector<ColorDialogRequest>& Requests() const { return requests_; }

 private:
  std::vector<std::optional<QColor>> answers_;
  std::size_t next_ = 0;
  std::vector<ColorDialogRequest> requests_;
  ColorDialogAnswerer previous_;
};

}  // namespace plat
