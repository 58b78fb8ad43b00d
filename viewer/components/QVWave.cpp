/*
 * Holds a file name and play flags and passes them to the player given at construction or, without
 * one, to the current player, looked up on each call.
 */
#include "QVWave.h"

#include "WavePlayer.h"

TQVWavePlayer::TQVWavePlayer(QObject* owner, plat::IWavePlayer* player) : QObject(owner), FPlayer(player) {}

void TQVWavePlayer::SetAsync(bool value) {
  FAsync = value;
  if (!value) FLoop = false;
}

void TQVWavePlayer::SetLoop(bool value) {
  if (FAsync) FLoop = value;
}

plat::IWavePlayer& TQVWavePlayer::Player() const { return FPlayer ? *FPlayer : plat::CurrentWavePlayer(); }

bool TQVWavePlayer::Play() {
  if (BeforePlay) BeforePlay(this);
  const bool result = Player().Play(FWaveFile, FAsync, FLoop);
  // Runs after a failed start too.
  if (AfterPlay) AfterPlay(this);
  return result;
}

void TQVWavePlayer::Stop() { Player().Stop(); }
