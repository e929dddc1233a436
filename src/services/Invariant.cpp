#include "services/Invariant.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace vorne {
namespace {

// `precision` significant digits of |value| rounded half away from zero, and the decimal
// exponent of the first digit.
void Digits(double value, int precision, std::string& digits, int& exponent) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.60e", std::fabs(value));  // exact for every float and double here
  std::string all;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (std::isdigit(static_cast<unsigned char>(*p))) all += *p;
  exponent = std::atoi(p + 1);
  digits = all.substr(0, static_cast<std::size_t>(precision));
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
  if (value == 0) return "0";
  std::string d;
  int e = 0;
  Digits(value, precision, d, e);
  std::string out = value < 0 ? "-" : "";
  if (e >= precision || e < -4) {
    out += d.substr(0, 1);
    if (d.size() > 1) out += "." + d.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
    return out + exp;
  }
  if (e < 0) return out + "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + d;
  const std::size_t whole = static_cast<std::size_t>(e) + 1;
  if (d.size() <= whole) return out + d + std::string(whole - d.size(), '0');
  return out + d.substr(0, whole) + "." + d.substr(whole);
}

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
  if (!digits) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    out += s[i++];
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) out += s[i++];
    bool expDigits = false;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
      out += s[i];
      expDigits = true;
    }
    if (!expDigits) return std::nullopt;
  }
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
  if (errno == ERANGE && std::isinf(v)) return std::nullopt;
  return v;
}

std::optional<float> ParseFloat(std::string_view text) {
  const std::optional<std::string> plain = Plain(text);
  if (!plain) return std::nullopt;
  errno = 0;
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

}  // namespace vorne
