/*
 * Checks the conversion between 32-bit colour numbers and QColor in both directions. One table
 * runs each number there and back. The second test covers numbers that give no colour and those
 * looked up in a palette, either one passed in or the application's.
 */
#include "QtColor.h"

#include <QPalette>

#include <gtest/gtest.h>

using namespace tcolor;

TEST(QtColor, WindowsLayoutHasRedInTheLowByte) {
  const std::pair<std::int32_t, QColor> cases[] = {
      {clRed, QColor(255, 0, 0)},      {clBlue, QColor(0, 0, 255)},   {0x00FF00, QColor(0, 255, 0)},
      {clFuchsia, QColor(255, 0, 255)}, {0x123456, QColor(0x56, 0x34, 0x12)}, {clBlack, QColor(0, 0, 0)},
      {0x02123456, QColor(0x56, 0x34, 0x12)},  // an RGB value matched in the palette
  };
  for (const auto& [tcolor, expected] : cases) {
    EXPECT_EQ(ColorFromTColor(tcolor), expected) << std::hex << tcolor;
    // Only the low 24 bits come back: 0x02123456 becomes QColor(0x56, 0x34, 0x12), which returns
    // as 0x123456, so the expected value is masked.
    EXPECT_EQ(TColorFromColor(expected), tcolor & 0xFFFFFF) << std::hex << tcolor;
  }
}

TEST(QtColor, NoneDefaultAndSystemColours) {
  EXPECT_FALSE(ColorFromTColor(clNone).isValid());
  EXPECT_FALSE(ColorFromTColor(clDefault).isValid());
  EXPECT_FALSE(ColorFromTColor(0x01000005).isValid());  // a palette index
  EXPECT_EQ(TColorFromColor(QColor()), clNone);
  EXPECT_EQ(TColorFromColor(QColor(1, 2, 3, 10)), 0x030201);  // alpha dropped

  // Each role gets a grey of its own, so a lookup that takes the wrong role gives a different
  // colour and fails.
  QPalette palette;
  palette.setColor(QPalette::Base, QColor(1, 1, 1));
  palette.setColor(QPalette::Button, QColor(2, 2, 2));
  palette.setColor(QPalette::Text, QColor(3, 3, 3));
  palette.setColor(QPalette::Highlight, QColor(4, 4, 4));
  palette.setColor(QPalette::WindowText, QColor(5, 5, 5));
  EXPECT_EQ(ColorFromTColor(clWindow, palette), QColor(1, 1, 1));
  EXPECT_EQ(ColorFromTColor(clBtnFace, palette), QColor(2, 2, 2));
  EXPECT_EQ(ColorFromTColor(clWindowText, palette), QColor(3, 3, 3));
  EXPECT_EQ(ColorFromTColor(clHighlight, palette), QColor(4, 4, 4));
  EXPECT_EQ(ColorFromTColor(static_cast<std::int32_t>(0x800000FFu), palette), QColor(5, 5, 5));
  // Without a palette given, the application's.
  EXPECT_EQ(ColorFromTColor(clWindow), QPalette().color(QPalette::Base));
}
