#pragma once
// Numbers as text the way the kit's stored values and log lines have always been written (the
// invariant culture): a 32-bit float with seven significant digits, in exponent form once it
// is large ("1.609459E+12"), switches as "True"/"False", and the lenient and the strict number
// readings the kit relies on. Stored texts written by older builds must read back unchanged.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorne {

// Seven significant digits, half away from zero; exponent form when the exponent is 7 or
// more or -5 or less, with at least two exponent digits. NaN and infinities by name.
std::string FloatText(float value);
// Fifteen significant digits by the same rule (exponent form from 15).
std::string DoubleText(double value);
inline std::string BoolText(bool value) { return value ? "True" : "False"; }

// Any number style: blanks around, a leading sign, "," as a group separator, a decimal point
// and an exponent. Nothing when the text is no number.
std::optional<double> ParseDoubleAnyStyle(std::string_view text);
// A float as a plain float reading allows it (blanks, sign, group separators, point, exponent).
std::optional<float> ParseFloat(std::string_view text);
// A whole number: blanks around and a leading sign only.
std::optional<std::int64_t> ParseLong(std::string_view text);
std::optional<std::int32_t> ParseInt(std::string_view text);

// A UTC instant (milliseconds since the Unix epoch) in the general date-time form
// "MM/dd/yyyy HH:mm:ss"; milliseconds are dropped. Instants outside years 1 to 9999 are
// written as the nearest end of that range.
std::string DateTimeText(std::int64_t utcMilliseconds);
// Reads that form back (month and day may have one digit, the time may be left out or lack its
// seconds, blanks around are allowed). Nothing when the text is no such date.
std::optional<std::int64_t> ParseDateTime(std::string_view text);

}  // namespace vorne
