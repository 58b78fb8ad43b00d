#pragma once
// The one-line input box ("caption, prompt, an edit, OK and Cancel"), run through one service
// that tests answer in place of the user (the rule of the message boxes: with no answerer on
// the offscreen platform the box aborts the process instead of waiting for a click).
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace plat {

struct InputRequest {
  QString caption;
  QString prompt;
  QString value;  // the text the edit starts with
  QWidget* parent = nullptr;
};

// Stands in for the user: the typed text, or nothing for Cancel.
using InputAnswerer = std::function<std::optional<QString>(const InputRequest&)>;

class InputBoxService {
 public:
  // Replaces the real box; an empty function restores it. Returns the previous one.
  static InputAnswerer SetAnswerer(InputAnswerer answerer);
  static bool HasAnswerer();
};

// Asks for a text; true with value set to what was typed when confirmed, false (value
// unchanged) when cancelled.
bool InputQuery(const QString& caption, const QString& prompt, QString& value, QWidget* parent = nullptr);

// Answers every box for the life of the object and keeps what was asked: each request in
// order, answered with the next queued answer (nothing = Cancel), cancelled when the queue is
// empty. The answerer in place before is restored afterwards.
class ScopedInputAnswers {
 public:
  explicit ScopedInputAnswers(std::vector<std::optional<QString>> answers = {});
  ~ScopedInputAnswers();
  ScopedInputAnswers(const ScopedInputAnswers&) = delete;
  ScopedInputAnswers& operator=(const ScopedInputAnswers&) = delete;

  void Queue(std::optional<QString> answer) { answers_.push_back(std::move(answer)); }
  const std::vector<InputRequest>& Requests() const { return requests_; }

 private:
  std::vector<std::optional<QString>> answers_;
  std::size_t next_ = 0;
  std::vector<InputRequest> requests_;
  InputAnswerer previous_;
};

}  // namespace plat
