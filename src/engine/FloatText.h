#pragma once
// Floats as exact text and as bits, the same on every library the game builds with: the
// browser build's standard library has neither std::bit_cast nor floating std::to_chars.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <version>

namespace engine {

inline std::uint32_t FloatBits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

inline float FloatFromBits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The shortest decimal that reads back as the same finite float.
inline std::string ShortestText(float value) {
  char buf[64];
#if defined(__cpp_lib_to_chars)
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, ec == std::errc() ? end : buf);
#else
  // Nine significant digits always read back; take the fewest that do.
  for (int digits = 1; digits < 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buf, nullptr) == value) return buf;
  }
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
  return buf;
#endif
}

}  // namespace engine
