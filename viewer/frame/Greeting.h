#pragma once
// The words the program greets its user with on the first start.
#include <string>

// Two paragraphs, each opened by three blanks and closed by CR LF, an empty line and the
// closing wish; Windows-1251.
std::string WelcomeText();
