#pragma once
// A program folder in a temporary folder, with a small data package written by the test:
// channels (one shifted by an hour, one left out of the all-channels view, one switched
// off), categories (a black list, a separator, a switched-off one), favourites, macros and
// a week of listings. The clock stands at Wednesday 13.03.2024 12:10 and there is no tray
// unless a test says otherwise.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "DateTime.h"
#include "TempDir.h"

class TMainWin;

class ViewerTest : public IsolatedTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a text file of the program folder (relative to it) in Windows-1251 with CR LF
  // line ends; the text is UTF-8 with "\n".
  void WriteText(std::string_view rel, std::string_view utf8) const;
  // Reads a file of the program folder back as UTF-8 with "\n".
  std::string ReadText(std::string_view rel) const;
  // The folder of the program folder (with "/"), as a path for the file system.
  std::filesystem::path ProgramFolder() const { return dir_.path() / "work"; }

  void WriteCatalogues() const;
  void WriteListings() const;

  // A main window on the data package, shown unless asked otherwise.
  std::unique_ptr<TMainWin> NewMainWin(bool show = true);

  plat::ManualClock clock_;
};

// Text of a 1251 string as UTF-8, for readable comparisons.
std::string U8(std::string_view text1251);
// A UTF-8 literal as the program's 1251 text.
std::string W(std::string_view utf8);

// Runs answer on the next visible top-level widget of type T once it appears (checked every
// few milliseconds while a modal loop runs); gives up after a few seconds.
template <class T>
void AnswerNext(std::function<void(T&)> answer) {
  auto* timer = new QTimer();
  auto ticks = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, ticks, answer] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* target = qobject_cast<T*>(w);
      if (target && target->isVisible()) {
        timer->stop();
        timer->deleteLater();
        answer(*target);
        return;
      }
    }
    if (++*ticks > 500) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(10);
}

// The child of a window by its object name; fails the test when there is none.
template <class T>
T* Child(QObject* root, const char* name) {
  T* child = root->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}
