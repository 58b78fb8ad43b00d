/*
 * Reads a wave file's header to decide whether it can be played, and plays it through a sound
 * module that is loaded when first needed. QtWavePlayer::Play stops its old sound, then checks the
 * header, the application object, the module and the sound output, and gives up at the first that
 * fails. The opened module, the chosen module path and the installed player are kept for the whole
 * process. CurrentWavePlayer returns the installed player or else a built-in QtWavePlayer, and
 * ScopedWavePlayer swaps one in and puts the previous one back.
 */
#include "WavePlayer.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "Module.h"
#include "Paths.h"
#include "sound/SoundModule.h"

namespace plat {

namespace {

std::filesystem::path& ChosenSoundModule() {
  static std::filesystem::path file;
  return file;
}

// The sound module, opened at the first call that finds it; null while it cannot be opened
// (a file that failed is not tried again). Kept for the run: Qt Multimedia keeps threads and
// state for the life of the process.
const VidSoundEntries* SoundModule() {
  static const VidSoundEntries* loaded = nullptr;
  // Only the last path that failed is remembered, so naming another file with SetSoundModuleFile
  // allows a new attempt. Once loaded is set, the path is no longer looked at.
  static std::filesystem::path failed;
  if (loaded) return loaded;
  const std::filesystem::path file = SoundModuleFile();
  if (file.empty() || file == failed) return nullptr;
  std::string why;
  const auto entries = BindLibraryForRun<const VidSoundEntries*>(
      file,
      [](const Module& module, const VidSoundEntries*& api) {
        decltype(&VidSoundGetEntries) get = nullptr;
        api = module.Bind(get, "VidSoundGetEntries") ? get() : nullptr;
        // The table is accepted only with all five functions present, so callers use them without
        // checking each pointer.
        return api != nullptr && api->create && api->destroy && api->hasOutput && api->play && api->stop;
      },
      why);
  if (entries) loaded = *entries;
  else failed = file;
  return loaded;
}

std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t Le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool Tag(const unsigned char* p, const char* tag) { return std::equal(p, p + 4, tag); }

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

bool Playable(const WaveInfo& info, std::uint16_t subFormat) {
  if (info.channels == 0 || info.sampleRate == 0) return false;
  // An extensible header keeps its real format in the sub-format field, so that value is judged in
  // place of the tag.
  const std::uint16_t format = info.formatTag == kExtensible ? subFormat : info.formatTag;
  if (format == kPcm)
    return info.bitsPerSample == 8 || info.bitsPerSample == 16 || info.bitsPerSample == 24 ||
           info.bitsPerSample == 32;
  if (format == kFloat) return info.bitsPerSample == 32;
  return false;
}

IWavePlayer*& Installed() {
  static IWavePlayer* player = nullptr;
  return player;
}

}  // namespace

double WaveInfo::Seconds() const {
  // The product is formed in double, so large header values cannot overflow. At 44100 Hz, 2
  // channels and 16 bits it is 176400 bytes per second, and 352800 data bytes give 2 seconds. A
  // zero field gives 0 rather than a division by zero.
  const double bytesPerSecond = static_cast<double>(sampleRate) * channels * bitsPerSample / 8.0;
  return bytesPerSecond > 0 ? dataBytes / bytesPerSecond : 0.0;
}

std::optional<WaveInfo> ReadWaveHeader(const std::string& file1251) {
  if (file1251.empty()) return std::nullopt;
  const std::filesystem::path path = ToFsPath(file1251);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;

  std::array<unsigned char, 12> riff{};
  if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size())) return std::nullopt;
  if (!Tag(riff.data(), "RIFF") || !Tag(riff.data() + 8, "WAVE")) return std::nullopt;

  WaveInfo info;
  std::uint16_t subFormat = 0;
  bool haveFormat = false;
  // Chunks follow one another, each padded to an even length; unknown ones are skipped.
  for (;;) {
    std::array<unsigned char, 8> head{};
    // This read is also how the loop ends for a file without a "data" chunk: at the end of the
    // file it fails and nothing is returned.
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    const std::uint32_t size = Le32(head.data() + 4);
    if (Tag(head.data(), "fmt ")) {
      if (size < 16) return std::nullopt;
      std::array<unsigned char, 40> fmt{};
      // At most 40 bytes are kept, whatever size the chunk claims, so the read cannot run past the
      // buffer.
      const std::uint32_t take = std::min<std::uint32_t>(size, fmt.size());
      if (!in.read(reinterpret_cast<char*>(fmt.data()), take)) return std::nullopt;
      info.formatTag = Le16(fmt.data());
      info.channels = Le16(fmt.data() + 2);
      info.sampleRate = Le32(fmt.data() + 4);
      info.bitsPerSample = Le16(fmt.data() + 14);
      if (info.formatTag == kExtensible) {
        // The sub-format occupies bytes 24 and 25, so an extensible chunk must supply at least 26
        // bytes.
        if (take < 26) return std::nullopt;
        subFormat = Le16(fmt.data() + 24);
      }
      haveFormat = true;
      // Moves to the next chunk past the unread part and the padding byte. A size of 50 leaves 10
      // bytes to skip; a size of 17 leaves only the 1 byte of padding.
      const std::streamoff rest = static_cast<std::streamoff>(size - take) + (size & 1u);
      if (rest > 0 && !in.seekg(rest, std::ios::cur)) return std::nullopt;
    } else if (Tag(head.data(), "data")) {
      if (!haveFormat || !Playable(info, subFormat)) return std::nullopt;
      // A writer that never came back to fix the size may claim more than the file holds.
      const std::streamoff at = in.tellg();
      const std::uintmax_t total = std::filesystem::file_size(path, ec);
      // With the data starting at byte 44 of a 1044-byte file, a claimed size of 5000 is cut to
      // 1000. If the position or the file size cannot be had, the length counts as 0.
      const std::uintmax_t present = !ec && at >= 0 && total > static_cast<std::uintmax_t>(at)
                                         ? total - static_cast<std::uintmax_t>(at)
                                         : 0;
      info.dataBytes = static_cast<std::uint32_t>(std::min<std::uintmax_t>(size, present));
      return info;
    } else {
      // The size is widened before the padding is added, so the largest 32-bit size does not wrap
      // round to 0.
      const std::streamoff skip = static_cast<std::streamoff>(size) + (size & 1u);
      if (!in.seekg(skip, std::ios::cur)) return std::nullopt;
    }
  }
}

QtWavePlayer::~QtWavePlayer() {
  // A non-null player_ came from a loaded module, and SoundModule keeps returning that module, so
  // its result needs no null check here.
  if (player_) SoundModule()->destroy(player_);
}

bool QtWavePlayer::Play(const std::string& file1251, bool async, bool loop) {
  // Stopping comes first, so the player's earlier sound ends even when the new file is then
  // refused.
  Stop();
  // The header is read before the module is asked for, so a bad file does not cause the audio
  // libraries to load.
  const std::optional<WaveInfo> info = ReadWaveHeader(file1251);
  if (!info) return false;
  if (!QCoreApplication::instance()) return false;
  // Without the sound module there is no sound output, so nothing can be heard.
  const VidSoundEntries* sound = SoundModule();
  if (!sound) return false;
  const bool output = hasOutput_ ? hasOutput_() : sound->hasOutput() != 0;
  if (!output) return false;
  if (!player_) player_ = sound->create();

  const std::filesystem::path path = std::filesystem::absolute(ToFsPath(file1251));
  // Looping is a background affair: a sound waited for must end, and is waited for never
  // past its length and a margin.
  const int limitMs = static_cast<int>(std::min(info->Seconds(), 3600.0) * 1000.0) + 1500;
  // The loop flag is dropped unless async is set, since a waiting call would not end. The limit
  // for a 2-second file is 2000 + 1500 = 3500 ms; capping the length at 3600 seconds keeps the
  // value within an int.
  return sound->play(player_, path.c_str(), async && loop, !async, limitMs) != 0;
}

bool QtWavePlayer::Stop() {
  if (player_) SoundModule()->stop(player_);
  return true;
}

std::filesystem::path SoundModuleFile() {
  if (!ChosenSoundModule().empty()) return ChosenSoundModule();
  const std::filesystem::path program = ExecutableFsPath();
  return program.empty() ? std::filesystem::path() : program.parent_path() / VIDORRA_SOUND_MODULE;
}

void SetSoundModuleFile(const std::filesystem::path& file) { ChosenSoundModule() = file; }

bool RecordingWavePlayer::Play(const std::string& file1251, bool async, bool loop) {
  calls.push_back({Call::Kind::Play, file1251, async, loop});
  // The call is recorded before the answer is worked out, so refused files appear in the list too.
  return result ? *result : IsWaveFile(file1251);
}

bool RecordingWavePlayer::Stop() {
  calls.push_back({Call::Kind::Stop, {}, false, false});
  return true;
}

IWavePlayer& CurrentWavePlayer() {
  if (IWavePlayer* player = Installed()) return *player;
  // Built at the first request made while no player is installed, then kept, so its module player
  // is reused from sound to sound.
  static QtWavePlayer own;
  return own;
}

IWavePlayer* SetWavePlayer(IWavePlayer* player) { return std::exchange(Installed(), player); }

ScopedWavePlayer::ScopedWavePlayer(IWavePlayer& player) : previous_(SetWavePlayer(&player)) {}

// Puts back the player found at construction, so nested objects must end in reverse order.
ScopedWavePlayer::~ScopedWavePlayer() { SetWavePlayer(previous_); }

}  // namespace plat
