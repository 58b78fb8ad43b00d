#pragma once
// A small reader of rich-text (RTF) files, enough for the description files that come
// with listing converters: paragraphs, bold, italic, underline, font size, the colour
// table, alignment, line breaks and tabs, "\'hh" characters of the Windows-1251 code page
// and "\uN" characters. Destinations it does not show (fonts, style sheets, pictures,
// document information, anything marked "\*") are skipped with their groups, and unknown
// control words are ignored. Any input, however malformed, gives a document: the reader
// never fails and never reads outside its input. Plain C++; the window turns the result
// into its own text document.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TRtfAlign { Left, Center, Right, Justify };

struct TRtfColor {
  bool Auto = true;  // the default text colour
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
  friend bool operator==(const TRtfColor&, const TRtfColor&) = default;
};

struct TRtfFormat {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  int HalfPoints = 24;  // font size in half points ("\fs24" is 12 pt)
  TRtfColor Color;
  friend bool operator==(const TRtfFormat&, const TRtfFormat&) = default;
};

// A run of text in one format. Text is UTF-8; a line break inside a paragraph ("\line")
// is U+2028.
struct TRtfRun {
  std::string Text;
  TRtfFormat Format;
};

struct TRtfParagraph {
  TRtfAlign Align = TRtfAlign::Left;
  std::vector<TRtfRun> Runs;
  std::string Text() const;  // the runs' texts joined
};

struct TRtfDocument {
  std::vector<TRtfParagraph> Paragraphs;
  // The paragraphs' texts joined by "\n".
  std::string PlainText() const;
};

// Whether the bytes are an RTF file (they begin with "{\rtf").
bool IsRtf(std::string_view bytes);

TRtfDocument ReadRtf(std::string_view bytes);
