#pragma once
// Texts as the program keeps them are Windows-1251 bytes; tests write theirs as UTF-8 source
// literals and compare in UTF-8, so that a failure prints readable text.
//
//   EXPECT_EQ(U8(list.Title(0)), "Новости");
//   file.Write(W("Канал = k.vdg"));
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "Encoding.h"

// A UTF-8 text as the program's Windows-1251 bytes.
std::string W(std::string_view utf8);
// Lines of UTF-8 text as the program's Windows-1251 lines: W({"06:00 Новости", "07:00 Кино"}).
std::vector<std::string> W(std::initializer_list<std::string_view> utf8Lines);
// Windows-1251 bytes as UTF-8.
std::string U8(std::string_view text1251);
// Windows-1251 bytes as KOI8-R, as listing sites serve their pages.
using plat::WinToKoi;
