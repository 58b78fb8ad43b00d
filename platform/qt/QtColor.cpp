#include "QtColor.h"

#include <QGuiApplication>

namespace {

// Index of a Windows system colour → the palette role that plays its part here.
QPalette::ColorRole SystemRole(std::uint32_t index) {
  switch (index) {
    case 0x00: return QPalette::Button;           // scroll bar
    case 0x01: return QPalette::Window;           // desktop
    case 0x02: return QPalette::Highlight;        // active caption
    case 0x03: return QPalette::Mid;              // inactive caption
    case 0x04: return QPalette::Window;           // menu
    case 0x05: return QPalette::Base;             // window
    case 0x06: return QPalette::Shadow;           // window frame
    case 0x07: return QPalette::WindowText;       // menu text
    case 0x08: return QPalette::Text;             // window text
    case 0x09: return QPalette::HighlightedText;  // caption text
    case 0x0A: return QPalette::Mid;              // active border
    case 0x0B: return QPalette::Mid;              // inactive border
    case 0x0C: return QPalette::Dark;             // application work space
    case 0x0D: return QPalette::Highlight;
    case 0x0E: return QPalette::HighlightedText;
    case 0x0F: return QPalette::Button;  // button face
    case 0x10: return QPalette::Dark;    // button shadow
    case 0x11: return QPalette::PlaceholderText;  // grey text
    case 0x12: return QPalette::ButtonText;
    case 0x13: return QPalette::WindowText;  // inactive caption text
    case 0x14: return QPalette::Light;       // button highlight
    case 0x15: return QPalette::Shadow;      // 3D dark shadow
    case 0x16: return QPalette::Midlight;    // 3D light
    case 0x17: return QPalette::ToolTipText;
    case 0x18: return QPalette::ToolTipBase;
    default: return QPalette::WindowText;
  }
}

}  // namespace

QColor ColorFromTColor(std::int32_t color) {
  return ColorFromTColor(color, qGuiApp ? QGuiApplication::palette() : QPalette());
}

QColor ColorFromTColor(std::int32_t color, const QPalette& palette) {
  const auto value = static_cast<std::uint32_t>(color);
  if (value & 0x80000000u) return palette.color(QPalette::Active, SystemRole(value & 0xFFu));
  // A high byte of 2 marks an RGB value matched in the palette, which is the RGB value here;
  // clNone, clDefault and other high bytes have no colour of their own.
  const std::uint32_t high = value >> 24;
  if (high != 0 && high != 2) return {};
  return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                static_cast<int>((value >> 16) & 0xFFu));
}

std::int32_t TColorFromColor(const QColor& color) {
  if (!color.isValid()) return tcolor::clNone;
  const QRgb rgb = color.rgb();
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(qRed(rgb)) |
                                   (static_cast<std::uint32_t>(qGreen(rgb)) << 8) |
                                   (static_cast<std::uint32_t>(qBlue(rgb)) << 16));
}
