#pragma once
// Small wave files written by the tests themselves.
#include <cstdint>
#include <string>

namespace wavefile {

inline std::string Le(std::uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

// A chunk with its size and the pad byte after an odd body.
inline std::string Chunk(const std::string& tag, const std::string& body) {
  std::string out = tag + Le(static_cast<std::uint32_t>(body.size()), 4) + body;
  if (body.size() % 2) out.push_back('\0');
  return out;
}

inline std::string Fmt(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  const std::uint32_t align = channels * bits / 8u;
  return Chunk("fmt ", Le(format, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * align, 4) + Le(align, 2) + Le(bits, 2));
}

inline std::string Riff(const std::string& chunks) {
  return "RIFF" + Le(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

// A short silent 8 kHz 16-bit mono PCM sound: 0.05 s.
inline std::string Silence() { return Riff(Fmt(1, 1, 8000, 16) + Chunk("data", std::string(800, '\0'))); }

}  // namespace wavefile
