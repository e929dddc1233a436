/*
 * Turns numbers and UTC instants into text and reads them back. FloatText and DoubleText share
 * General, which lays out the rounded decimal digits that Digits supplies. The float and double
 * readers first pass the text through Plain, so the C library sees only a checked, separator-free
 * number, while ParseInt narrows what ParseLong accepts. The date reader walks the text with one
 * position that Number and Take move forward. Nothing is kept between calls, and the readers
 * report bad text by an empty optional.
 */
#include "services/Invariant.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <limits>

namespace vorne {
namespace {

// `precision` significant digits of |value| rounded half away from zero, and the decimal
// exponent of the first digit.
void Digits(double value, int precision, std::string& digits, int& exponent) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.60e", std::fabs(value));  // exact for every float and double here
  // Collecting only the digits drops the decimal point, so all[0] is the first significant digit
  // and p ends on the "e" ahead of the exponent.
  std::string all;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (std::isdigit(static_cast<unsigned char>(*p))) all += *p;
  exponent = std::atoi(p + 1);
  digits = all.substr(0, static_cast<std::size_t>(precision));
  // The first digit left out decides the rounding. The carry runs left through nines: 0.00001 as a
  // float prints as 9.9999997...e-06, so its seven nines all turn to zeros and i ends at -1.
  if (all.size() > static_cast<std::size_t>(precision) && all[static_cast<std::size_t>(precision)] >= '5') {
    int i = precision - 1;
    for (; i >= 0; --i) {
      if (digits[static_cast<std::size_t>(i)] == '9') {
        digits[static_cast<std::size_t>(i)] = '0';
      } else {
        ++digits[static_cast<std::size_t>(i)];
        break;
      }
    }
    // A carry out of the first digit needs a new leading 1. Dropping the last zero keeps the
    // length at `precision`, and the exponent grows by one, here from -6 to -5, which gives
    // "1E-05".
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

std::string General(double value, int precision) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Also catches negative zero, which compares equal to 0 and so is written without a sign.
  if (value == 0) return "0";
  std::string d;
  int e = 0;
  Digits(value, precision, d, e);
  std::string out = value < 0 ? "-" : "";
  // Tested on the exponent after rounding, since a carry can move a value across either limit.
  if (e >= precision || e < -4) {
    out += d.substr(0, 1);
    if (d.size() > 1) out += "." + d.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
    return out + exp;
  }
  // With e = -2 and d = "5", one zero goes between the point and the digits: "0.05".
  if (e < 0) return out + "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + d;
  const std::size_t whole = static_cast<std::size_t>(e) + 1;
  // Digits strips trailing zeros, so a whole number may need them back: 1200 arrives as "12" with
  // e = 3, whole is 4, and two zeros are added.
  if (d.size() <= whole) return out + d + std::string(whole - d.size(), '0');
  return out + d.substr(0, whole) + "." + d.substr(whole);
}

// The result is a view into the caller's characters, not a copy, so it must not outlive them.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Checks the shape [sign] digits-with-groups [. digits] [e [sign] digits] and gives it
// without group separators, ready for strtod.
std::optional<std::string> Plain(std::string_view text) {
  std::string_view s = Trim(text);
  std::string out;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) out += s[i++];
  bool digits = false;
  // A comma counts only after a first digit, and group sizes are not checked: "1,2,34" gives
  // "1234", while ",5" is refused.
  for (; i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || (s[i] == ',' && digits)); ++i) {
    if (s[i] != ',') {
      out += s[i];
      digits = true;
    }
  }
  if (i < s.size() && s[i] == '.') {
    out += s[i++];
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
      out += s[i];
      digits = true;
    }
  }
  // Digits on either side of the point are enough, so ".5" and "5." pass but "." and a lone sign
  // do not.
  if (!digits) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    out += s[i++];
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) out += s[i++];
    bool expDigits = false;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
      out += s[i];
      expDigits = true;
    }
    // strtod would read "1e" as 1 and stop, so an exponent without digits has to be refused here.
    if (!expDigits) return std::nullopt;
  }
  // Any leftover character refuses the text, which also keeps out forms strtod knows, such as
  // "0x1F" and "nan".
  if (i != s.size()) return std::nullopt;
  return out;
}

}  // namespace

std::string FloatText(float value) { return General(static_cast<double>(value), 7); }
std::string DoubleText(double value) { return General(value, 15); }

std::optional<double> ParseDoubleAnyStyle(std::string_view text) {
  const std::optional<std::string> plain = Plain(text);
  if (!plain) return std::nullopt;
  errno = 0;
  const double v = std::strtod(plain->c_str(), nullptr);
  // ERANGE can also mean a value too close to zero; only overflow is refused, so "1e-400" still
  // gives strtod's tiny or zero result.
  if (errno == ERANGE && std::isinf(v)) return std::nullopt;
  return v;
}

std::optional<float> ParseFloat(std::string_view text) {
  const std::optional<std::string> plain = Plain(text);
  if (!plain) return std::nullopt;
  errno = 0;
  // Reads straight to float instead of narrowing a double, which would round twice. "1e39" is
  // nothing here, though ParseDoubleAnyStyle accepts it.
  const float v = std::strtof(plain->c_str(), nullptr);
  if (errno == ERANGE && std::isinf(v)) return std::nullopt;
  return v;
}

std::optional<std::int64_t> ParseLong(std::string_view text) {
  std::string_view s = Trim(text);
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i == s.size()) return std::nullopt;
  for (std::size_t k = i; k < s.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(s[k]))) return std::nullopt;
  errno = 0;
  // strtoll needs a terminated string, which a string_view does not promise.
  const std::string owned(s);
  const long long v = std::strtoll(owned.c_str(), nullptr, 10);
  if (errno == ERANGE) return std::nullopt;
  return static_cast<std::int64_t>(v);
}

std::optional<std::int32_t> ParseInt(std::string_view text) {
  const std::optional<std::int64_t> v = ParseLong(text);
  if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(*v);
}

namespace {

constexpr std::int64_t kFirstMs = -62135596800000;  // 0001-01-01 00:00:00
constexpr std::int64_t kLastMs = 253402300799999;   // 9999-12-31 23:59:59.999

// Digits from text[at], at least `least` and at most `most` of them; the position moves on.
std::optional<int> Number(std::string_view text, std::size_t& at, int least, int most) {
  int value = 0, n = 0;
  while (at < text.size() && n < most && std::isdigit(static_cast<unsigned char>(text[at]))) {
    value = value * 10 + (text[at] - '0');
    ++at;
    ++n;
  }
  // The position stays past the digits already read even on failure, so callers must give up
  // rather than try another form from there.
  if (n < least) return std::nullopt;
  return value;
}

bool Take(std::string_view text, std::size_t& at, char c) {
  if (at < text.size() && text[at] == c) {
    ++at;
    return true;
  }
  return false;
}

}  // namespace

std::string DateTimeText(std::int64_t utcMilliseconds) {
  using namespace std::chrono;
  // The clamp also keeps the year to the four digits that ParseDateTime insists on.
  const std::int64_t ms = utcMilliseconds < kFirstMs ? kFirstMs : utcMilliseconds > kLastMs ? kLastMs : utcMilliseconds;
  const sys_time<milliseconds> t{milliseconds(ms)};
  // floor, not truncation, puts instants before 1970 on their own day: -1000 ms falls on
  // 12/31/1969 with 86399 seconds passed, so 23:59:59.
  const sys_days day = floor<days>(t);
  const year_month_day ymd(day);
  const auto secondsOfDay = duration_cast<seconds>(t - day).count();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()), static_cast<int>(secondsOfDay / 3600),
                static_cast<int>(secondsOfDay / 60 % 60), static_cast<int>(secondsOfDay % 60));
  return buf;
}

std::optional<std::int64_t> ParseDateTime(std::string_view text) {
  using namespace std::chrono;
  std::size_t at = 0;
  auto blanks = [&] {
    while (at < text.size() && text[at] == ' ') ++at;
  };
  blanks();
  const auto mo = Number(text, at, 1, 2);
  if (!mo || !Take(text, at, '/')) return std::nullopt;
  const auto dd = Number(text, at, 1, 2);
  if (!dd || !Take(text, at, '/')) return std::nullopt;
  const auto yy = Number(text, at, 4, 4);
  if (!yy) return std::nullopt;
  int hour = 0, minute = 0, second = 0;
  blanks();
  if (at < text.size()) {
    const auto h = Number(text, at, 1, 2);
    if (!h || !Take(text, at, ':')) return std::nullopt;
    const auto m = Number(text, at, 2, 2);
    if (!m) return std::nullopt;
    hour = *h;
    minute = *m;
    if (Take(text, at, ':')) {
      const auto s = Number(text, at, 2, 2);
      if (!s) return std::nullopt;
      second = *s;
    }
    blanks();
    if (at != text.size()) return std::nullopt;
  }
  if (hour > 23 || minute > 59 || second > 59 || *yy < 1) return std::nullopt;
  const year_month_day ymd{year(*yy), month(static_cast<unsigned>(*mo)), day(static_cast<unsigned>(*dd))};
  // Refuses days the calendar lacks, such as 02/30, or 02/29 outside a leap year.
  if (!ymd.ok()) return std::nullopt;
  const std::int64_t dayMs = duration_cast<milliseconds>(sys_days(ymd).time_since_epoch()).count();
  // "01/02/1970 01:00" gives 86400000 for the day plus 3600 * 1000, so 90000000.
  return dayMs + ((hour * 60 + minute) * 60 + second) * std::int64_t{1000};
}

}  // namespace vorne
