#pragma once
// Colours as the stored layouts and the settings hold them: a TColor is a 32-bit value in
// the Windows layout, $00BBGGRR (low byte red), with a few reserved values: clNone, clDefault
// and the system colours ($80000000 + index), which follow the current palette.
#include <QColor>
#include <QPalette>
#include <cstdint>

namespace tcolor {
inline constexpr std::int32_t clBlack = 0x000000;
inline constexpr std::int32_t clRed = 0x0000FF;
inline constexpr std::int32_t clBlue = 0xFF0000;
inline constexpr std::int32_t clFuchsia = 0xFF00FF;
inline constexpr std::int32_t clWhite = 0xFFFFFF;
inline constexpr std::int32_t clNone = 0x1FFFFFFF;
inline constexpr std::int32_t clDefault = 0x20000000;
inline constexpr std::int32_t clSystemColor = static_cast<std::int32_t>(0x80000000u);
inline constexpr std::int32_t clBtnFace = static_cast<std::int32_t>(0x8000000Fu);
inline constexpr std::int32_t clWindow = static_cast<std::int32_t>(0x80000005u);
inline constexpr std::int32_t clWindowText = static_cast<std::int32_t>(0x80000008u);
inline constexpr std::int32_t clHighlight = static_cast<std::int32_t>(0x8000000Du);
inline constexpr std::int32_t clHighlightText = static_cast<std::int32_t>(0x8000000Eu);
}  // namespace tcolor

// The colour a TColor stands for. clNone and clDefault give an invalid QColor (no colour of
// its own: the caller keeps what it has); a system colour is taken from the palette
// (clWindow is its base colour); an unknown system colour index gives the window text colour.
QColor ColorFromTColor(std::int32_t color);
QColor ColorFromTColor(std::int32_t color, const QPalette& palette);

// The TColor of a colour: an invalid colour gives clNone, any other its RGB value in the
// Windows layout (alpha dropped).
std::int32_t TColorFromColor(const QColor& color);
