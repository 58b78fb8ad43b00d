#pragma once
// Small string routines shared by every list-file reader and writer. Texts are
// Windows-1251 bytes; a "character set" argument is given as the characters it holds.
#include <string>
#include <string_view>

#include "Trim.h"

// Leading/trailing characters up to and including 32 (blanks and control characters);
// TrimView is Trim as a view into the text, for loops that must not copy.
using plat::Trim;
using plat::TrimLeft;
using plat::TrimRight;
using plat::TrimView;

std::string DeleteChars(std::string_view text, std::string_view chars);
std::string DeleteSpaces(std::string_view text);
// The first count characters (none for count <= 0).
std::string CopyLeft(std::string_view text, int count);
// The characters after the 1-based position; the whole text for position <= 0.
std::string CopyAfter(std::string_view text, int position);

// The field splitter of the list files. The first separator that has no "\" in front of it
// cuts the text: both halves are trimmed, and each "\"+separator before the cut becomes a
// plain separator (escapes after the cut stay for the right half's own split). Without
// such a separator the whole text, escapes resolved but not trimmed, is the left half and
// the right half is empty.
void SplitAt(std::string_view text, char separator, std::string& left, std::string& right);

std::string PadZeros(std::string_view text, int width);
std::string ReplaceChars(std::string_view text, std::string_view chars, char replacement);
// Every character of the set becomes the replacement text (removed when it is empty);
// the inserted text is never scanned again.
std::string ReplaceCharsStr(std::string_view text, std::string_view chars,
                            std::string_view replacement);
std::string CharsToSpaces(std::string_view text, std::string_view chars);

// Multi-line texts are kept on one line of a list file with "|" for each line break.
std::string FoldLines(std::string_view text);
std::string UnfoldLines(std::string_view text);
