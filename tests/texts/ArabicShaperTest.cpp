/*
 * Feeds logical-order UTF-8 to the shaper and checks the presentation forms it returns, left to
 * right. Results are decoded to code points and compared as hex text, so a failure shows which
 * form is wrong. The table cases also go through StaticLanguage::ReturnRTLString, which must give
 * the same text as UTF-8.
 */
#include "presentation/ArabicShaper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/Utf8.h"
#include "presentation/StaticLanguage.h"

namespace {

// The separator depends on whether anything was written yet: {0xFEFB, '\n'} gives "FEFB 000A",
// with no space in front.
std::string CodePoints(const std::u32string& s) {
  std::string out;
  char buf[16];
  for (const char32_t c : s) {
    std::snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
    out += buf;
  }
  return out;
}

struct ShapeCase {
  const char* what;
  const char* logical;
  std::u32string display;  // code points, left to right
};

// Display order is left to right: the last letter read comes first.
const ShapeCase kShapes[] = {
    {"joined forms", "كتاب", {0xFE8F, 0xFE8E, 0xFE98, 0xFEDB}},
    {"lam-alef ligature", "سلام", {0xFEE1, 0xFEFC, 0xFEB3}},
    {"isolated lam-alef", "لا", {0xFEFB}},
    {"marks kept after their letter", "كَتَبَ", {0xFE90, 0x064E, 0xFE98, 0x064E, 0xFEDB, 0x064E}},
    {"shadda and fatha", "قيّم", {0xFEE2, 0xFEF4, 0x0651, 0xFED7}},
    {"Western digits in their own order", "مستوى 12", {'1', '2', ' ', 0xFEEF, 0xFEEE, 0xFE98, 0xFEB4, 0xFEE3}},
    {"Latin word at the end of a sentence", "لعبة Kavo", {'K', 'a', 'v', 'o', ' ', 0xFE94, 0xFE92, 0xFECC, 0xFEDF}},
    {"brackets mirrored", "(نعم)", {'(', 0xFEE2, 0xFECC, 0xFEE7, ')'}},
    {"each line on its own", "لا\nنعم", {0xFEFB, '\n', 0xFEE2, 0xFECC, 0xFEE7}},
    {"percent sign before the text", "% من", {0xFEE6, 0xFEE3, ' ', '%'}},
    {"empty", "", {}},
};

TEST(ArabicShaperTest, GivesPresentationFormsInDisplayOrder) {
  for (const auto& c : kShapes) {
    SCOPED_TRACE(c.what);
    const std::u32string got = engine::utf8::Decode(kavo::ArabicShaper::Shape(c.logical));
    EXPECT_EQ(CodePoints(got), CodePoints(c.display));
    EXPECT_EQ(kavo::StaticLanguage::ReturnRTLString(c.logical), engine::utf8::Encode(c.display));
  }
}

TEST(ArabicShaperTest, BrokenUtf8IsReplacedNotDropped) {
  // The stray byte and the character cut short are one replacement each.
  const std::u32string got = engine::utf8::Decode(kavo::ArabicShaper::Shape("\xFF" "ب" "\xE2\x82"));
  // The replacements join nothing, so the letter between them takes its isolated form 0xFE8F. The
  // expected list reads the same from both ends, so this case says nothing about order.
  EXPECT_EQ(CodePoints(got), CodePoints({0xFFFD, 0xFE8F, 0xFFFD}));
}

}  // namespace
