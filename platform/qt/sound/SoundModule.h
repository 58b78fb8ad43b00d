#pragma once
// The program's sound output on Qt Multimedia, built as a module of its own
// ("vidorra-sound.so" in the program folder) and opened at the first sound: Qt Multimedia and
// the audio libraries it brings along are then loaded only by a run that plays something.
// WavePlayer.cpp is its one user; both sides are built from this tree with the same compiler.
//
// A player is a handle to one sound effect owned by the application object. Every function
// runs on the UI thread, with the application object alive.
extern "C" {

struct VidSoundEntries {
  // A new player, with nothing loaded yet.
  void* (*create)();
  // Ends the player's sound and frees it.
  void (*destroy)(void* player);
  // 1 when the machine has a sound output to play on.
  int (*hasOutput)();
  // Plays a wave file (an absolute path, UTF-8) that has passed the header check: again and
  // again with loop, else once; with wait, returns when the sound has ended or after limitMs.
  // 1 when the sound was started.
  int (*play)(void* player, const char* file, int loop, int wait, int limitMs);
  void (*stop)(void* player);
};

// The module's one export: its entry points, valid for as long as it is loaded.
const VidSoundEntries* VidSoundGetEntries();
}
