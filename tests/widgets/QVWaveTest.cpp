/*
 * Checks how TQVWavePlayer keeps its settings and hands them to a player that records calls
 * instead of making sound. The player is either given to the constructor or, when left out, is the
 * program's current one, replaced here for the length of a scope. Play sits between two events and
 * returns the player's own answer.
 */
#include "QVWave.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "WaveFiles.h"
#include "WavePlayer.h"

using plat::RecordingWavePlayer;
using Kind = RecordingWavePlayer::Call::Kind;

// Loop depends on Async: setting it while Async is off has no effect, and turning Async off clears
// it for good. The order of the two setters therefore matters to callers.
TEST(QVWavePlayer, LoopIsTakenOnlyWhileAsync) {
  RecordingWavePlayer sound;
  TQVWavePlayer wave(nullptr, &sound);
  EXPECT_FALSE(wave.Async());
  EXPECT_FALSE(wave.Loop());
  EXPECT_TRUE(wave.WaveFile().empty());

  wave.SetLoop(true);
  EXPECT_FALSE(wave.Loop());
  wave.SetAsync(true);
  EXPECT_FALSE(wave.Loop());  // turning Async on does not bring Loop back
  wave.SetLoop(true);
  EXPECT_TRUE(wave.Loop());
  wave.SetAsync(true);
  EXPECT_TRUE(wave.Loop());
  wave.SetAsync(false);
  EXPECT_FALSE(wave.Loop());
  wave.SetAsync(true);
  EXPECT_FALSE(wave.Loop());
  wave.SetLoop(true);
  wave.SetLoop(false);
  EXPECT_FALSE(wave.Loop());
}

TEST(QVWavePlayer, PlayHandsFileAndFlagsOverBetweenTheEvents) {
  RecordingWavePlayer sound;
  sound.result = false;
  TQVWavePlayer wave(nullptr, &sound);
  std::vector<std::string> events;
  wave.BeforePlay = [&](TQVWavePlayer* sender) {
    EXPECT_EQ(sender, &wave);
    // The number of calls recorded so far proves the order: before:0 and after:1 mean the player
    // was called between the two events.
    events.push_back("before:" + std::to_string(sound.calls.size()));
  };
  wave.AfterPlay = [&](TQVWavePlayer* sender) {
    EXPECT_EQ(sender, &wave);
    events.push_back("after:" + std::to_string(sound.calls.size()));
  };
  wave.SetAsync(true);
  wave.SetLoop(true);
  wave.SetWaveFile("Sounds\\remind.wav");

  EXPECT_FALSE(wave.Play());  // the player's answer, events all the same
  sound.result = true;
  // This also drops Loop, which is why the second recorded call has both flags off.
  wave.SetAsync(false);
  EXPECT_TRUE(wave.Play());

  EXPECT_EQ(events, (std::vector<std::string>{"before:0", "after:1", "before:1", "after:2"}));
  ASSERT_EQ(sound.calls.size(), 2u);
  EXPECT_EQ(sound.calls[0].file, "Sounds\\remind.wav");
  EXPECT_TRUE(sound.calls[0].async);
  EXPECT_TRUE(sound.calls[0].loop);
  EXPECT_FALSE(sound.calls[1].async);
  EXPECT_FALSE(sound.calls[1].loop);
}

class QVWaveFiles : public IsolatedTest {};

// How a window plays a sound: stop, take the file, play; through the program's current
// player when none is given.
TEST_F(QVWaveFiles, StopThenPlayThroughTheCurrentPlayer) {
  dir_.Write("work/ring.wav", wavefile::Silence());
  RecordingWavePlayer sound;
  plat::ScopedWavePlayer use(sound);
  TQVWavePlayer wave;
  wave.SetAsync(true);
  // Only ring.wav exists on disk. The missing file makes Play return false, but its call is still
  // recorded, giving four calls: stop, play, stop, play.
  for (const std::string file : {"ring.wav", "gone.wav"}) {
    wave.Stop();
    wave.SetWaveFile(file);
    EXPECT_EQ(wave.Play(), file == "ring.wav") << file;
  }
  ASSERT_EQ(sound.calls.size(), 4u);
  EXPECT_EQ(sound.calls[0].kind, Kind::Stop);
  EXPECT_EQ(sound.calls[1].kind, Kind::Play);
  EXPECT_EQ(sound.calls[2].kind, Kind::Stop);
  EXPECT_EQ(sound.calls[3].file, "gone.wav");
}
