/*
 * Asks for one line of text, from the installed answerer if there is one and otherwise from a Qt
 * input dialog. Both paths end in the same optional, where no value means Cancel.
 */
#include "InputBox.h"

#include <QInputDialog>
#include <QLineEdit>
#include <utility>

#include "MessageBox.h"

namespace plat {

namespace {
InputAnswerer& CurrentInputAnswerer() {
  static InputAnswerer answerer;
  return answerer;
}
}  // namespace

InputAnswerer InputBoxService::SetAnswerer(InputAnswerer answerer) {
  return std::exchange(CurrentInputAnswerer(), std::move(answerer));
}

bool InputBoxService::HasAnswerer() { return static_cast<bool>(CurrentInputAnswerer()); }

bool InputQuery(const QString& caption, const QString& prompt, QString& value, QWidget* parent) {
  const InputRequest request{caption, prompt, value, parent};
  std::optional<QString> answer;
  if (InputAnswerer& answerer = CurrentInputAnswerer()) {
    // A copy keeps the running function alive if it installs another answerer meanwhile.
    const InputAnswerer current = answerer;
    answer = current(request);
  } else {
    if (!RealDialogsAllowed())
      AbortUnansweredDialog("an input box would be shown", caption + QStringLiteral(": ") + prompt);
    bool ok = false;
    const QString typed = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok) answer = typed;
  }
  // An empty text that was confirmed still counts as an answer and overwrites value.
  if (!answer) return false;
  value = *answer;
  return true;
}

ScopedInputAnswers::ScopedInputAnswers(std::vector<std::optional<QString>> answers) : answers_(std::move(answers)) {
  // The lambda holds this, so nested objects must be destroyed in reverse order of creation for
  // each to restore the right answerer.
  previous_ = InputBoxService::SetAnswerer([this](const InputRequest& request) -> std::optional<QString> {
    requests_.push_back(request);
    if (next_ >= answers_.size()) return std::nullopt;
    return answers_[next_++];
  });
}

ScopedInputAnswers::~ScopedInputAnswers() { InputBoxService::SetAnswerer(std::move(previous_)); }

}  // namespace plat
