#pragma once
// The one rule for JSON text that comes from outside the program (stored texts, level sets,
// the preferences file, settings and knob files, remote values, driver commands): it is read
// within a size and a nesting limit, so that a hostile or damaged text is refused as damaged
// input instead of exhausting the stack or the memory of whoever copies or writes it later.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

struct JsonLimits {
  // Deeper than any text the game writes (a few levels) by far; shallow enough that copying
  // or writing a document, which recurse, stays far from the stack's end.
  static constexpr int kDefaultDepth = 256;
  static constexpr std::size_t kDefaultBytes = std::size_t{4} << 20;

  int maxDepth = kDefaultDepth;        // containers inside containers; a bare value is depth 0
  std::size_t maxBytes = kDefaultBytes;
};

// Parses `text`; nothing, with the reason in *why, when it is no JSON or breaks a limit.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* why = nullptr,
                                        const JsonLimits& limits = {});
// The same, keeping the members of objects in the order they were written.
std::optional<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, std::string* why = nullptr,
                                                       const JsonLimits& limits = {});

// Whether `v` is a whole number that T holds. A cast would wrap a large number round, and
// comparing the JSON value with a bound does not do either: it compares a large unsigned value
// as if it were signed.
template <class T, class Json>
bool HoldsWhole(const Json& v) {
  static_assert(std::is_integral_v<T> && sizeof(T) <= 8);
  if (v.is_number_unsigned())
    return v.template get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
  if (!v.is_number_integer()) return false;
  const std::int64_t i = v.template get<std::int64_t>();
  if constexpr (std::is_signed_v<T>) return i >= std::numeric_limits<T>::min() && i <= std::numeric_limits<T>::max();
  else return i >= 0 && static_cast<std::uint64_t>(i) <= std::numeric_limits<T>::max();
}

}  // namespace engine
