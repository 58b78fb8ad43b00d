/*
 * Checks the reading of wave file headers and the players that use such files. The sounds are
 * built in memory, written to the work folder and then named relative to it. The header tests
 * compare verdicts and fields. The player tests cover a fake that records its calls, the nested
 * replacement of the current player, and the Qt player working through a sound module loaded at
 * run time.
 */
#include "WavePlayer.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "WaveFiles.h"
#include "sound/SoundModule.h"

using namespace plat;
using namespace wavefile;

namespace {
class WaveFilesTest : public IsolatedTest {};
}  // namespace

TEST_F(WaveFilesTest, HeaderCheckAcceptsOnlyPlayableWaveFiles) {
  // An extensible format chunk: two channels of 16 bits make 4 bytes a frame, and 44100 frames
  // make 176400 bytes a second. The 22 extra bytes are the valid bits (2), the channel mask (4)
  // and the subformat (16), which begins with the real format tag, 1 for PCM. The 14 bytes after
  // that tag are filler.
  const std::string extensiblePcm =
      Chunk("fmt ", Le(0xFFFE, 2) + Le(2, 2) + Le(44100, 4) + Le(44100 * 4, 4) + Le(4, 2) + Le(16, 2) + Le(22, 2) +
                        Le(16, 2) + Le(3, 4) + Le(1, 2) + std::string(14, '\x01'));
  const struct {
    const char* name;
    std::string bytes;
    bool playable;
  } cases[] = {
      {"plain.wav", Silence(), true},
      // Other chunks before the format, one of odd length and so padded.
      {"list.wav", Riff(Chunk("LIST", "INFOabc") + Fmt(1, 2, 22050, 8) + Chunk("data", std::string(10, '\x80'))), true},
      {"float.wav", Riff(Fmt(3, 1, 48000, 32) + Chunk("data", std::string(8, '\0'))), true},
      {"ext.wav", Riff(extensiblePcm + Chunk("data", std::string(8, '\0'))), true},
      {"adpcm.wav", Riff(Fmt(2, 1, 8000, 4) + Chunk("data", std::string(8, '\0'))), false},
      {"float64.wav", Riff(Fmt(3, 1, 8000, 64) + Chunk("data", std::string(8, '\0'))), false},
      {"nochan.wav", Riff(Fmt(1, 0, 8000, 16) + Chunk("data", "")), false},
      {"dataFirst.wav", Riff(Chunk("data", std::string(8, '\0')) + Fmt(1, 1, 8000, 16)), false},
      {"noData.wav", Riff(Fmt(1, 1, 8000, 16)), false},
      {"shortFmt.wav", Riff(Chunk("fmt ", Le(1, 2) + Le(1, 2)) + Chunk("data", "")), false},
      {"cut.wav", Silence().substr(0, 30), false},
      {"bigEndian.wav", "RIFX" + Silence().substr(4), false},
      {"avi.wav", "RIFF" + Le(4, 4) + "AVI ", false},
      {"text.wav", "Это не звук, а текст.\r\n", false},
      {"empty.wav", "", false},
  };
  // cut.wav ends after 30 bytes, inside the format chunk, which takes bytes 12 to 35. The ADPCM
  // and 64-bit float files are complete and fail by their format alone.
  for (const auto& c : cases) {
    dir_.Write(std::string("work/") + c.name, c.bytes);
    EXPECT_EQ(IsWaveFile(c.name), c.playable) << c.name;
  }
  EXPECT_FALSE(IsWaveFile("missing.wav"));
  EXPECT_FALSE(IsWaveFile(""));
  // Writing x creates a folder with the name of a wave file: the path exists but is no file.
  dir_.Write("work/Sounds/folder.wav/x", "");
  EXPECT_FALSE(IsWaveFile("Sounds\\folder.wav"));
}

TEST_F(WaveFilesTest, HeaderGivesTheFormatAndLength) {
  dir_.Write("work/Sounds/Remind.WAV", Silence());
  // Stored paths use "\" and another letter case.
  const std::optional<WaveInfo> info = ReadWaveHeader("sounds\\remind.wav");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->formatTag, 1);
  EXPECT_EQ(info->channels, 1);
  EXPECT_EQ(info->sampleRate, 8000u);
  EXPECT_EQ(info->bitsPerSample, 16);
  EXPECT_EQ(info->dataBytes, 800u);
  // 800 bytes of 16-bit mono are 400 samples, and 400 / 8000 is 0.05.
  EXPECT_DOUBLE_EQ(info->Seconds(), 0.05);

  // A data chunk that claims more than the file holds is as long as what is there.
  dir_.Write("work/cut.wav", Riff(Fmt(1, 1, 8000, 8)) + "data" + Le(1000000, 4) + std::string(400, '\x80'));
  const std::optional<WaveInfo> cut = ReadWaveHeader("cut.wav");
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->dataBytes, 400u);
}

TEST_F(WaveFilesTest, RecordingPlayerKeepsTheCallsInOrder) {
  dir_.Write("work/a.wav", Silence());
  RecordingWavePlayer fake;
  EXPECT_TRUE(fake.Stop());
  EXPECT_TRUE(fake.Play("a.wav", true, true));
  EXPECT_FALSE(fake.Play("missing.wav", false, false));
  // Until a result is set the fake goes by the file, so a.wav was accepted and missing.wav was
  // not. From here the set value is the answer.
  fake.result = true;
  EXPECT_TRUE(fake.Play("missing.wav", true, false));
  // The refused Play is recorded as well: one Stop and three Plays.
  ASSERT_EQ(fake.calls.size(), 4u);
  EXPECT_EQ(fake.calls[0].kind, RecordingWavePlayer::Call::Kind::Stop);
  EXPECT_EQ(fake.calls[1].file, "a.wav");
  EXPECT_TRUE(fake.calls[1].async);
  EXPECT_TRUE(fake.calls[1].loop);
}

TEST_F(WaveFilesTest, CurrentPlayerCanBeReplacedAndRestored) {
  // Taken before anything is replaced, so this is the default player that has to be back once both
  // scopes have ended.
  IWavePlayer& own = CurrentWavePlayer();
  RecordingWavePlayer outer, inner;
  {
    ScopedWavePlayer useOuter(outer);
    {
      ScopedWavePlayer useInner(inner);
      EXPECT_EQ(&CurrentWavePlayer(), &inner);
    }
    EXPECT_EQ(&CurrentWavePlayer(), &outer);
  }
  EXPECT_EQ(&CurrentWavePlayer(), &own);
  EXPECT_NE(dynamic_cast<QtWavePlayer*>(&own), nullptr);
}

// The program's own player, through the built sound module: valid files play (in the
// background and waited for) where there is a sound output; anything else, and every file on
// a machine without one, is refused, so a caller can tell that nothing was heard.
TEST_F(WaveFilesTest, QtPlayerSaysWhenItCouldNotPlay) {
  dir_.Write("work/ok.wav", Silence());
  dir_.Write("work/bad.wav", "RIFF but not really");
  SetSoundModuleFile(VIDORRA_SOUND_MODULE_PATH);
  // The function given here answers whether there is a sound output. With false, even a good file
  // is refused on every machine.
  QtWavePlayer silent([] { return false; });
  EXPECT_FALSE(silent.Play("ok.wav", true, false));
  EXPECT_FALSE(silent.Play("ok.wav", false, false));
  // RTLD_NOLOAD gives a handle only when the library is already in the process, so null means the
  // plays above did not load it. The handle counts as a reference and is closed again below.
  void* module = ::dlopen(VIDORRA_SOUND_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(module, nullptr) << "the sound module was not used";
  const auto entries = reinterpret_cast<decltype(&VidSoundGetEntries)>(::dlsym(module, "VidSoundGetEntries"));
  ASSERT_NE(entries, nullptr);
  // The module itself is asked, so the expectations below hold on machines with and without a
  // sound output.
  const bool device = entries()->hasOutput() != 0;
  ::dlclose(module);

  QtWavePlayer player;
  EXPECT_EQ(player.Play("ok.wav", true, false), device);
  // A loop in the background has no end of its own, so Stop comes before the plays that are waited
  // for.
  EXPECT_EQ(player.Play("ok.wav", true, true), device);
  EXPECT_TRUE(player.Stop());
  EXPECT_EQ(player.Play("ok.wav", false, false), device);
  EXPECT_EQ(player.Play("ok.wav", false, true), device);  // waited for, so played once
  for (const char* refused : {"bad.wav", "missing.wav", ""}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(player.Play(refused, true, false));
    // An output is claimed here, so on a machine without one the refusal still comes from the file
    // and not from the missing device.
    EXPECT_FALSE(QtWavePlayer([] { return true; }).Play(refused, true, false));
  }
  EXPECT_TRUE(player.Stop());
}
