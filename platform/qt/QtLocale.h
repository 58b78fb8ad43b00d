#pragma once
// The program's texts are Russian under any system locale, so Qt's own texts are too: the
// buttons and dialogs Qt draws, the month and day names and the number forms it writes.

namespace plat {

// Makes Russian the locale of every text Qt forms and installs Qt's Russian translations,
// with the few texts of Qt's own dialogs that the translation files lack. Call once after
// the application object exists, before any window is made.
void UseRussianLocale();

}  // namespace plat
