// The one UTF-8 reader and writer of the game: well-formed sequences at the edges of each
// length, and every kind of broken one, each maximal subpart read as one U+FFFD.
#include "engine/Utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// Hex text makes a failed comparison readable even for characters that cannot be printed. The
// longest entry, a space and eight digits, fits the buffer.
std::string CodePoints(std::u32string_view s) {
  std::string out;
  char buf[16];
  for (const char32_t c : s) {
    std::snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
    out += buf;
  }
  return out;
}

std::string Bytes(std::string_view s) {
  std::string out;
  char buf[8];
  for (const char c : s) {
    // The step through unsigned char matters where char is signed: 0xC3 would otherwise widen to
    // FFFFFFC3 and print as eight digits.
    std::snprintf(buf, sizeof buf, "%s%02X", out.empty() ? "" : " ", static_cast<unsigned>(static_cast<unsigned char>(c)));
    out += buf;
  }
  return out;
}

// The views point into string literals, which outlive the tables. The sv suffix keeps the full
// length, so a NUL inside the text does not end it.
struct DecodeCase {
  const char* what;
  std::string_view bytes;
  std::u32string codePoints;
};

constexpr char32_t R = engine::utf8::kReplacement;

// The cases sit on both sides of each change in length: 7F is the last single byte, and C2 80
// gives 0x80, the first value that needs two. E0 A0 80 gives 0x20 << 6 = 0x800, the first that
// needs three.
const DecodeCase kWellFormed[] = {
    {"empty", ""sv, {}},
    {"a NUL byte is a character", "a\0b"sv, {'a', 0, 'b'}},
    {"last one-byte", "\x7F"sv, {0x7F}},
    {"first two-byte", "\xC2\x80"sv, {0x80}},
    {"last two-byte", "\xDF\xBF"sv, {0x7FF}},
    {"first three-byte", "\xE0\xA0\x80"sv, {0x800}},
    {"just below the surrogates", "\xED\x9F\xBF"sv, {0xD7FF}},
    {"just above the surrogates", "\xEE\x80\x80"sv, {0xE000}},
    {"the replacement character itself", "\xEF\xBF\xBD"sv, {0xFFFD}},
    {"last three-byte", "\xEF\xBF\xBF"sv, {0xFFFF}},
    {"first four-byte", "\xF0\x90\x80\x80"sv, {0x10000}},
    {"last code point", "\xF4\x8F\xBF\xBF"sv, {0x10FFFF}},
    {"mixed lengths", "aé中😀"sv, {'a', 0xE9, 0x4E2D, 0x1F600}},
    {"Arabic and Thai", "لا ภา"sv, {0x0644, 0x0627, ' ', 0x0E20, 0x0E32}},
};

// A subpart runs on only while the bytes could still begin a valid character. F0 9F 98 could, so
// it is one replacement; F0 cannot be followed by 80, so F0 80 80 AF gives four. In the last case
// F1 80 80, E1 80 and C2 give one each before the 'b'. Its letters are written as escapes because
// a hex escape takes in any hex digit that follows: \xC2b would be read as one number.
const DecodeCase kBroken[] = {
    {"a lone continuation byte", "a\x80z"sv, {'a', R, 'z'}},
    {"two continuation bytes", "\xBF\x80"sv, {R, R}},
    {"overlong slash, two bytes", "\xC0\xAF"sv, {R, R}},
    {"overlong, highest two-byte", "\xC1\xBF"sv, {R, R}},
    {"overlong slash, three bytes", "\xE0\x80\xAF"sv, {R, R, R}},
    {"overlong slash, four bytes", "\xF0\x80\x80\xAF"sv, {R, R, R, R}},
    {"first surrogate", "\xED\xA0\x80"sv, {R, R, R}},
    {"last surrogate", "\xED\xBF\xBF"sv, {R, R, R}},
    {"past the last plane", "\xF4\x90\x80\x80"sv, {R, R, R, R}},
    {"a lead byte past the last plane", "\xF5\x80\x80\x80"sv, {R, R, R, R}},
    {"bytes that never occur", "\xFE\xFF"sv, {R, R}},
    {"three-byte cut short at the end", "\xE4\xB8"sv, {R}},
    {"four-byte cut short at the end", "\xF0\x9F\x98"sv, {R}},
    {"two-byte lead at the end", "a\xC2"sv, {'a', R}},
    {"cut short by an ASCII byte, which is kept", "\xE4\xB8z"sv, {R, 'z'}},
    {"cut short by the next character, which is kept", "\xE4\xB8\xE4\xB8\xAD"sv, {R, 0x4E2D}},
    {"the standard's own example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64"sv,
     {'a', R, R, R, 'b', R, 'c', R, R, 'd'}},
};

TEST(Utf8Test, ReadsWellFormedTextAndWritesItBackUnchanged) {
  for (const auto& c : kWellFormed) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CodePoints(engine::utf8::Decode(c.bytes)), CodePoints(c.codePoints));
    EXPECT_TRUE(engine::utf8::IsValid(c.bytes));
    EXPECT_EQ(engine::utf8::Length(c.bytes), c.codePoints.size());
    EXPECT_EQ(Bytes(engine::utf8::Encode(c.codePoints)), Bytes(c.bytes));
  }
}

// Nothing is written back here, since a replacement no longer tells which bytes it stood for.
// Length must still agree with Decode on broken input.
TEST(Utf8Test, EachMaximalSubpartOfABrokenSequenceIsOneReplacement) {
  for (const auto& c : kBroken) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CodePoints(engine::utf8::Decode(c.bytes)), CodePoints(c.codePoints));
    EXPECT_FALSE(engine::utf8::IsValid(c.bytes));
    EXPECT_EQ(engine::utf8::Length(c.bytes), c.codePoints.size());
  }
}

// Reading one character at a time tells the caller how far to step and whether it was one.
TEST(Utf8Test, NextGivesTheCharacterItsLengthAndWhetherItIsValid) {
  // `valid` is needed because U+FFFD can also be real text, so the code point alone does not show
  // an error. For E4 B8 z the length is 2, which puts the next read on the 'z'. A broken lead byte
  // still gives 1, so a reading loop moves on.
  const struct {
    std::string_view bytes;
    char32_t codePoint;
    std::size_t length;
    bool valid;
  } cases[] = {
      {"z"sv, 'z', 1, true},
      {"\xC3\xA9z"sv, 0xE9, 2, true},
      {"\xF0\x9F\x98\x80"sv, 0x1F600, 4, true},
      {"\x80"sv, R, 1, false},
      {"\xE4\xB8z"sv, R, 2, false},
      {"\xF0\x9F\x98"sv, R, 3, false},
      {"\xED\xA0\x80"sv, R, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Bytes(c.bytes));
    const engine::utf8::Decoded d = engine::utf8::Next(c.bytes, 0);
    EXPECT_EQ(static_cast<unsigned>(d.codePoint), static_cast<unsigned>(c.codePoint));
    EXPECT_EQ(d.length, c.length);
    EXPECT_EQ(d.valid, c.valid);
  }
}

TEST(Utf8Test, ValuesThatAreNotCharactersAreWrittenAsReplacements) {
  // Both ends of the surrogate range and the first value past the last code point are replaced,
  // while 0x10FFFF itself is written in full.
  const struct {
    char32_t codePoint;
    std::string_view bytes;
  } cases[] = {
      {0xD800, "\xEF\xBF\xBD"sv},
      {0xDFFF, "\xEF\xBF\xBD"sv},
      {0x110000, "\xEF\xBF\xBD"sv},
      {0xFFFFFFFF, "\xEF\xBF\xBD"sv},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"sv},
  };
  for (const auto& c : cases) {
    // Starting with text in the string shows that Append adds to it and does not overwrite it.
    std::string out = "<";
    engine::utf8::Append(out, c.codePoint);
    EXPECT_EQ(Bytes(out), Bytes("<" + std::string(c.bytes))) << std::hex << static_cast<unsigned>(c.codePoint);
  }
}

}  // namespace
