#pragma once
// The one pair of conversions between the program's Windows-1251 texts and Qt's strings.
#include <QString>
#include <string>
#include <string_view>

QString ToQ(std::string_view text1251);
std::string FromQ(const QString& text);
