/*
 * Trims by moving indexes inward from the ends of the text. The view forms point into the caller's
 * bytes, which must outlive them; the string forms return copies.
 */
#include "Trim.h"

namespace plat {
namespace {

// Where char is signed, a byte such as 0xC0 is -64 and would pass as a blank without the cast.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::string_view TrimView(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsTrimmed(text[b])) ++b;
  while (e > b && IsTrimmed(text[e - 1])) --e;
  return text.substr(b, e - b);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

std::string TrimLeft(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && IsTrimmed(text[b])) ++b;
  return std::string(text.substr(b));
}

std::string TrimRight(std::string_view text) {
  std::size_t e = text.size();
  while (e > 0 && IsTrimmed(text[e - 1])) --e;
  return std::string(text.substr(0, e));
}

std::string_view TrimView(std::string_view text, std::string_view chars) {
  const std::size_t b = text.find_first_not_of(chars);
  // Empty text or text made up wholly of `chars` ends here; substr would throw on npos.
  if (b == std::string_view::npos) return {};
  return text.substr(b, text.find_last_not_of(chars) - b + 1);
}

}  // namespace plat
