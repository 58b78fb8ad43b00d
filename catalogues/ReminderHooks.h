#pragma once
// What the reminder windows need of the main window, handed over by it when it is made: the
// windows of this folder never include the main window. A hook that is not set does
// nothing (a reminder window made on its own, as in tests).
#include <QPointer>
#include <functional>
#include <string>

#include "LaunchPermits.h"

class QMenu;

struct TReminderHooks {
  // Plays a wave file through the main window's wave player; false when it could not.
  std::function<bool(const std::string& file)> PlayWav;
  // Launches a reminder's program text.
  std::function<void(const std::string& text)> RunProg;
  // The weekday the main window shows (0 = Monday); the editor's first weekday.
  std::function<int()> ShownDay;
  // Alerts wait (count > 0) or none do any more: the tray icon animates and counts them.
  std::function<void(int waiting)> TrayAlerts;
  // The main menu's submenu of reminders, filled from the list.
  QPointer<QMenu> RemindsMenu;
  // Who set the hooks; it clears them when it goes.
  const void* Owner = nullptr;
};

// The hooks in place; empty ones until the main window sets them.
TReminderHooks& ReminderHooks();

// Wave file and program of a reminder, through the hooks when set, else directly: the
// program's wave player and the program started without a shell. RemindPlayWav is false
// when the sound could not be played.
bool RemindPlayWav(const std::string& file);
void RemindRunProg(const std::string& text);
// Starts what a reminder's program text names (see ParseRunProg): an executable file with
// its parameters as separate arguments in its own folder, a document with the desktop's
// application. False when nothing could be started.
bool RunProgText(const std::string& text);
// The same for a launch resolved before: its program as resolved, never looked up again,
// and for one LaunchTargetOf hashed only while it leads to that very file (IsLaunchAsHashed).
bool RunLaunchTarget(const TLaunchTarget& target);
