#pragma once
// The cryptography library as this folder's users of it (SecretBox, Signature) share it: one
// start for the process, and bytes as hexadecimal text.
#include <cstddef>
#include <string>

namespace plat::sodium {

// The library started, once for the process; false when it cannot start.
bool Ready();
// Two lower-case hexadecimal digits per byte.
std::string Hex(const unsigned char* data, std::size_t size);

}  // namespace plat::sodium
