#pragma once
// The channel and favourites editors' tests run on a small package in the default data
// folder: four channels (one switched off, one with a description), the favourite levels
// and a day of listings for the week shown on the set clock.
#include <QKeyEvent>
#include <QLineEdit>
#include <string>

#include "MainWindowTest.h"

class EditorsTest : public MainWindowTest {
 protected:
  void SetUp() override;

  // The bytes of a file of the program folder, exactly as they lie on disk.
  std::string Bytes(std::string_view rel) const;
};

// Types text into an edit as the keyboard would, so that its validator sees every key.
void TypeInto(QLineEdit& edit, const QString& text);
