// Outside JSON is read within a nesting and a size limit; beyond them it is refused with a
// reason, never built.
#include <string>

#include <gtest/gtest.h>

#include "engine/JsonLimits.h"

using namespace engine;

namespace {

// Builds a document nested exactly depth levels. An object member needs a value, so an empty inner
// becomes 1 there, while arrays can stay empty: depth 2 gives {"k":{"k":1}} or [[]].
std::string Nested(int depth, char open, char close, const std::string& inner = "") {
  std::string out;
  for (int i = 0; i < depth; ++i) out += open == '{' ? "{\"k\":" : std::string(1, open);
  out += open == '{' && inner.empty() ? "1" : inner;
  out += std::string(static_cast<std::size_t>(depth), close);
  return out;
}

}  // namespace

TEST(JsonLimits, NestingSizeAndSyntax) {
  // At most 4 levels and 64 bytes. The quotes count as bytes, so 62 letters make 64 and are read,
  // while 63 make 65 and are refused.
  const JsonLimits small{4, 64};
  struct Case {
    const char* name;
    std::string text;
    const char* refusal;  // nullptr: read
  } cases[] = {
      {"four arrays deep", Nested(4, '[', ']'), nullptr},
      {"five arrays deep", Nested(5, '[', ']'), "nested more than 4 deep"},
      {"four objects deep", Nested(4, '{', '}'), nullptr},
      {"five objects deep", Nested(5, '{', '}'), "nested more than 4 deep"},
      {"mixed, five deep", "[{\"a\":[{\"b\":[]}]}]", "nested more than 4 deep"},
      {"brackets inside a string", "[\"[[[[[[[[[[[[\"]", nullptr},
      {"64 bytes", "\"" + std::string(62, 'x') + "\"", nullptr},
      {"65 bytes", "\"" + std::string(63, 'x') + "\"", "65 bytes, more than the 64 allowed"},
      {"a bare value", "3", nullptr},
      {"not JSON", "[1,", "not valid JSON"},
      {"too deep and broken", Nested(5, '[', ']').substr(0, 7), "nested more than 4 deep"},
  };
  // The last row cuts ten brackets to seven, leaving five open and two closed. It is both too deep
  // and incomplete, and must be refused for its depth, so nesting is judged before the syntax
  // error at the end is reached.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    const auto doc = ParseJson(c.text, &why, small);
    // Both parsers must agree on every case; this call also shows that the reason may be left out.
    const auto ordered = ParseOrderedJson(c.text, nullptr, small);
    EXPECT_EQ(doc.has_value(), c.refusal == nullptr) << why;
    EXPECT_EQ(ordered.has_value(), c.refusal == nullptr);
    if (c.refusal) {
      EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
    }
    if (doc) {
      // Passing the limits must not alter the content, so the result is compared with the
      // library's own parse.
      EXPECT_EQ(*doc, nlohmann::json::parse(c.text));
    }
  }
}

TEST(JsonLimits, DefaultsRefuseWhatWouldExhaustTheStack) {
  std::string why;
  EXPECT_FALSE(ParseJson(Nested(100000, '[', ']'), &why));
  EXPECT_NE(why.find("nested more than 256 deep"), std::string::npos) << why;
  // The default depth itself is still read and one level more is refused.
  EXPECT_TRUE(ParseJson(Nested(JsonLimits::kDefaultDepth, '[', ']')));
  EXPECT_FALSE(ParseJson(Nested(JsonLimits::kDefaultDepth + 1, '[', ']')));
  // Nothing but blanks would be invalid JSON anyway, so the message is checked for the size limit
  // as the reason.
  EXPECT_FALSE(ParseOrderedJson(std::string(JsonLimits::kDefaultBytes + 1, ' '), &why));
  EXPECT_NE(why.find("allowed"), std::string::npos) << why;
  // Members keep the order they were written in.
  EXPECT_EQ(ParseOrderedJson(R"({"z":1,"a":2})")->dump(), R"({"z":1,"a":2})");
}
