#pragma once
// Where the program's own bitmaps live in the resource system, and the order of the image
// lists the windows build from them. Windows take pictures by index, so an index here never
// changes meaning; new pictures are only ever appended.
//
// File rule: image-list pictures and tray frames are PNG with a transparent background;
// named bitmaps (SPLASH and the default pictures) are 24-bit BMP whose purple pixels
// (0x800080, also the bottom-left pixel) are the transparent colour, as for logo bitmaps.
#include <QIcon>
#include <QString>
#include <QStringList>

// ImageMain, 16 x 16: tool buttons and menu items of every window.
// resources/bitmaps/ImageMain.txt says what each picture shows.
enum ImageMainIndex : int {
  imOpenWeek = 0,
  imSaveWeek = 1,
  imGetData = 2,
  imQuickLoad = 3,
  imClearWeek = 4,
  imPrint = 5,
  imHide = 6,     // tray menu item while the main window is shown
  imRestore = 7,  // tray menu item while it is hidden
  imFind = 8,
  imOptions = 9,
  imChannels = 10,
  imFavorites = 11,
  imCategories = 12,
  imMacros = 13,
  imExit = 14,
  imReminders = 15,
  imAdd = 16,
  imDelete = 17,
  imEdit = 18,
  imSelectAll = 19,
  imClearSelection = 20,
  imMoveUp = 21,
  imMoveDown = 22,
  imRefresh = 23,
  imToday = 24,
  imGrid = 25,
  imNotes = 26,
  imAbout = 27,
  imAdvSearch = 28,
  imMonday = 29,  // imMonday + day index (0 = Monday .. 6 = Sunday)
  imSunday = 35,
  imUpdate = 36,
  imWebSite = 37,
  imMail = 38,
  imPlugins = 39,
  imPrintSetup = 40,
  imMarkNormal = 41,  // imMarkNormal + favourite level 0..2
  imMarkGood = 42,
  imMarkCool = 43,
  imAddRemind = 44,
  imAddFavor = 45,
  imSound = 46,
  imLaunch = 47,
  imAddCateg = 48,
  imLogSuccess = 49,  // imLogSuccess + conversion log kind 0..3
  imLogError = 50,
  imLogWarning = 51,
  imLogHint = 52,
  imMore = 53,  // the extra rows are hidden: a click shows them
  imLess = 54,
  imClipboard = 55,
  imWeek = 56,
  ImageMainCount = 57
};

// ImageTypes, 16 x 16: the three favourite levels (index = level) and "all categories".
enum ImageTypesIndex : int { itLevelNormal = 0, itLevelGood = 1, itLevelCool = 2, itAllTypes = 3, ImageTypesCount = 4 };

// ImageMacros, 16 x 16: the two time filter buttons of the macro bar.
enum ImageMacrosIndex : int { ioNowTelecasts = 0, ioLaterTelecasts = 1, ImageMacrosCount = 2 };

// Frames of the tray icon's animation, 32 x 32; frame 0 is the still icon.
inline constexpr int TrayFrameCount = 6;

// Resource path of a named bitmap ("SPLASH", "Img_Def_Channel", "Img_Def_Type",
// "Img_Def_Macros"), the name matched ignoring case; empty for an unknown name.
QString BitmapPath(const QString& name);

QStringList ImageMainPaths();
// One picture of ImageMain; an empty icon for an index outside the list.
QIcon ImageMainIcon(int index);
QStringList ImageTypesPaths();
QStringList ImageMacrosPaths();
QStringList TrayFramePaths();
// The application icon, smallest first (32, 64, 256 pixels square).
QStringList AppIconPaths();
