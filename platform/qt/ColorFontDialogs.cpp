/*
 * Asks for a colour either from a replaceable answerer function or from Qt's dialog, and changes
 * the caller's colour only on a valid choice. The answerer is one process-wide slot: the scoped
 * object puts its own function there and gives the old one back when destroyed, so such objects
 * must end in reverse order of creation.
 */
#include "ColorFontDialogs.h"

#include <QColorDialog>
#include <utility>

#include "MessageBox.h"

namespace plat {

namespace {
ColorDialogAnswerer& CurrentColorAnswerer() {
  static ColorDialogAnswerer answerer;
  return answerer;
}
}  // namespace

ColorDialogAnswerer ColorDialogService::SetAnswerer(ColorDialogAnswerer answerer) {
  return std::exchange(CurrentColorAnswerer(), std::move(answerer));
}

bool ColorDialogService::HasAnswerer() { return static_cast<bool>(CurrentColorAnswerer()); }

bool ExecuteColorDialog(QColor& color, bool fullOpen, QWidget* parent) {
  const ColorDialogRequest request{color, fullOpen, parent};
  std::optional<QColor> answer;
  if (ColorDialogAnswerer& answerer = CurrentColorAnswerer()) {
    // Called through a copy, so an answerer that replaces the slot during the call does not
    // destroy the function being run.
    const ColorDialogAnswerer current = answerer;
    answer = current(request);
  } else {
    if (!RealDialogsAllowed()) AbortUnansweredDialog("a colour dialog would be shown", color.name());
    // Qt's own dialog always offers custom colours; fullOpen needs no option there.
    const QColor chosen = QColorDialog::getColor(color, parent);
    // Qt returns an invalid colour for Cancel, which leaves answer empty.
    if (chosen.isValid()) answer = chosen;
  }
  if (!answer || !answer->isValid()) return false;
  color = *answer;
  return true;
}

ScopedColorDialogAnswers::ScopedColorDialogAnswers(std::vector<std::optional<QColor>> answers)
    : answers_(std::move(answers)) {
  previous_ = ColorDialogService::SetAnswerer([this](const ColorDialogRequest& request) -> std::optional<QColor> {
    requests_.push_back(request);
    if (next_ >= answers_.size()) return std::nullopt;
    return answers_[next_++];
  });
}

ScopedColorDialogAnswers::~ScopedColorDialogAnswers() { ColorDialogService::SetAnswerer(std::move(previous_)); }

}  // namespace plat
