#pragma once
// Playing wave files for reminders and alerts. One sound plays at a time in the process: a
// new play or a stop ends the one before, whichever player object started it.
//
// A missing or unreadable file, one that is not a RIFF/WAVE file in a format Qt can decode,
// and any file on a machine with no sound output are refused at once with false, so a caller
// that relies on the sound (an alert that only sounds) can tell the user another way.
//
// The sound output itself (Qt Multimedia) is a module of the program folder, opened at the
// first sound (sound/SoundModule.h), so a start does not load the audio libraries. Without
// that module the program has no sound output, as on a machine without speakers.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

struct WaveInfo {
  std::uint16_t formatTag = 0;  // 1 PCM, 3 IEEE float, 0xFFFE extensible
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint16_t bitsPerSample = 0;
  std::uint32_t dataBytes = 0;  // the sound data the file holds (the data chunk, cut at the end of the file)
  double Seconds() const;
};

// The format of a wave file (a program path: "\" or "/", relative to the current folder,
// any letter case), or nothing when it is missing, unreadable, not RIFF/WAVE, lacks a
// "fmt " chunk before its "data" chunk, or holds a format Qt cannot play.
std::optional<WaveInfo> ReadWaveHeader(const std::string& file1251);
inline bool IsWaveFile(const std::string& file1251) { return ReadWaveHeader(file1251).has_value(); }

class IWavePlayer {
 public:
  virtual ~IWavePlayer() = default;
  // Stops the sound playing, then plays the file: in the background with async, else
  // returning when it has ended; with loop (only together with async) again and again
  // until stopped. False when the file cannot be played.
  virtual bool Play(const std::string& file1251, bool async, bool loop) = 0;
  // Stops the sound playing, if any; true.
  virtual bool Stop() = 0;
};

// The player of the running program, on Qt Multimedia through the sound module.
class QtWavePlayer final : public IWavePlayer {
 public:
  // hasOutput tells whether the machine has a sound output; empty: ask Qt Multimedia.
  explicit QtWavePlayer(std::function<bool()> hasOutput = {}) : hasOutput_(std::move(hasOutput)) {}
  ~QtWavePlayer() override;
  QtWavePlayer(const QtWavePlayer&) = delete;
  QtWavePlayer& operator=(const QtWavePlayer&) = delete;

  bool Play(const std::string& file1251, bool async, bool loop) override;
  bool Stop() override;

 private:
  std::function<bool()> hasOutput_;
  // The module's player, made at the first sound.
  void* player_ = nullptr;
};

// The sound module's file: beside the program's executable, unless set here (tests, which
// run from other folders, name the built one). Only a module not yet opened can be named.
std::filesystem::path SoundModuleFile();
void SetSoundModuleFile(const std::filesystem::path& file);

// A player for tests: keeps every call in order. Play answers `result` when it is set,
// else whether the file is a playable wave file.
class RecordingWavePlayer final : public IWavePlayer {
 public:
  struct Call {
    enum class Kind { Play, Stop };
    Kind kind = Kind::Play;
    std::string file;
    bool async = false;
    bool loop = false;
  };

  bool Play(const std::string& file1251, bool async, bool loop) override;
  bool Stop() override;

  std::vector<Call> calls;
  std::optional<bool> result;
};

// The player every wave player of the program plays through. SetWavePlayer(nullptr)
// returns to the program's own player and gives back the one in place before (nullptr for
// the program's own); the caller keeps ownership and resets it before the player goes away.
IWavePlayer& CurrentWavePlayer();
IWavePlayer* SetWavePlayer(IWavePlayer* player);

// Puts a player in place for the life of the object.
class ScopedWavePlayer {
 public:
  explicit ScopedWavePlayer(IWavePlayer& player);
  ~ScopedWavePlayer();
  ScopedWavePlayer(const ScopedWavePlayer&) = delete;
  ScopedWavePlayer& operator=(const ScopedWavePlayer&) = delete;

 private:
  IWavePlayer* previous_;
};

}  // namespace plat
