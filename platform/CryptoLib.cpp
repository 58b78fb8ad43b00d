/*
 * Starts libsodium on first use and writes bytes as hexadecimal text.
 */
#include "CryptoLib.h"

#include <sodium.h>

namespace plat::sodium {

bool Ready() {
  // sodium_init returns 1 when already started, so only negative values are failures.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::string Hex(const unsigned char* data, std::size_t size) {
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), data, size);
  out.pop_back();  // the terminating zero
  return out;
}

}  // namespace plat::sodium
