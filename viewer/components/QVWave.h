#pragma once
// The wave player component: plays the reminder and alert sounds of a window through the
// program's sound player.
#include <QObject>
#include <functional>
#include <string>

namespace plat {
class IWavePlayer;
}

class TQVWavePlayer : public QObject {
  Q_OBJECT
 public:
  using TNotifyEvent = std::function<void(TQVWavePlayer* Sender)>;

  // player: the sound player to use; nullptr plays through the program's current one.
  explicit TQVWavePlayer(QObject* owner = nullptr, plat::IWavePlayer* player = nullptr);

  bool Async() const { return FAsync; }
  // Turning Async off turns Loop off too.
  void SetAsync(bool value);
  bool Loop() const { return FLoop; }
  // A new value is taken only while Async is on.
  void SetLoop(bool value);
  // The file to play (program path text, Windows-1251).
  const std::string& WaveFile() const { return FWaveFile; }
  void SetWaveFile(const std::string& value) { FWaveFile = value; }

  TNotifyEvent BeforePlay;
  TNotifyEvent AfterPlay;

  // Plays WaveFile; false when it cannot be played. With Async, returns once the sound
  // has started.
  bool Play();
  // Ends any sound the program plays.
  void Stop();

 private:
  plat::IWavePlayer& Player() const;

  bool FAsync = false;
  bool FLoop = false;
  std::string FWaveFile;
  plat::IWavePlayer* FPlayer;
};
