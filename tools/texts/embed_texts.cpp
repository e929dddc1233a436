// Turns the text sets assets/texts/<Name>.json into a C++ source that defines the table the
// game reads (see src/presentation/TextSets.h). Run by the build; a file with a missing,
// unknown or misshapen slot stops the build with a message naming the file and the slot.
//
// Usage: embed_texts OUTPUT.cpp NAME=FILE.json...
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Must match the members of kavo::TextSet, in their order.
const char* const kSingles[] = {
    "tutorialTitle", "tutorial",      "level",          "options",       "sound",
    "music",         "privacy",       "move",           "hint",          "winTitle",
    "winSentence1",  "winSentence2",  "continueTitle",  "crownSentence", "rewardSentence",
    "skip",          "watch",         "newStage",       "rateTitle",     "rateSentence",
    "rateButton",    "rateThanks",
};
const std::pair<const char*, std::size_t> kLists[] = {
    {"tutorialSentence", 3}, {"stageTitle", 2}, {"stageName", 28}, {"stageDifficulty", 28}};
constexpr std::size_t kPacks = 28;

[[noreturn]] void Fail(const std::string& file, const std::string& what) {
  throw std::runtime_error(file + ": " + what);
}

// A C++ string literal of the UTF-8 bytes. Octal escapes have at most three digits, so they
// never swallow the character after them as hex escapes would.
std::string Literal(const std::string& s) {
  std::string out = "\"";
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c >= 0x20 && c < 0x7F) {
      out += ch;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

const std::string& StringAt(const nlohmann::json& j, const std::string& file, const std::string& where) {
  if (!j.is_string()) Fail(file, where + " is not a text");
  const auto& s = j.get_ref<const std::string&>();
  if (s.empty()) Fail(file, where + " is empty");
  if (s.find('\0') != std::string::npos) Fail(file, where + " holds a NUL character");
  return s;
}

std::string ListLiteral(const nlohmann::json& set, const char* key, std::size_t length,
                        const std::string& file) {
  const auto it = set.find(key);
  if (it == set.end()) Fail(file, std::string("missing list ") + key);
  if (!it->is_array()) Fail(file, std::string(key) + " is not a list");
  if (length != 0 && it->size() != length)
    Fail(file, std::string(key) + " has " + std::to_string(it->size()) + " entries, not " + std::to_string(length));
  std::string out = "{";
  for (std::size_t i = 0; i < it->size(); ++i) {
    if (i) out += ", ";
    out += Literal(StringAt((*it)[i], file, std::string(key) + "[" + std::to_string(i) + "]"));
  }
  return out + "}";
}

std::string SetDefinition(const std::string& name, const std::string& file, std::ostream& arrays) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file, "cannot be read");
  nlohmann::json set;
  try {
    set = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    Fail(file, e.what());
  }
  if (!set.is_object()) Fail(file, "is not a JSON object");

  std::vector<std::string> known;
  for (const char* k : kSingles) known.emplace_back(k);
  for (const auto& [k, n] : kLists) known.emplace_back(k);
  known.insert(known.end(), {"stageOldFirst", "stageNameOld", "stageDifficultyOld"});
  for (const auto& [key, value] : set.items())
    if (std::find(known.begin(), known.end(), key) == known.end()) Fail(file, "unknown slot " + key);

  std::ostringstream def;
  def << "    {.name = " << Literal(name);
  for (const char* k : kSingles) {
    const auto it = set.find(k);
    if (it == set.end()) Fail(file, std::string("missing slot ") + k);
    def << ",\n     ." << k << " = " << Literal(StringAt(*it, file, k));
  }
  for (const auto& [k, n] : kLists) def << ",\n     ." << k << " = " << ListLiteral(set, k, n, file);

  const int olds = static_cast<int>(set.contains("stageOldFirst")) + static_cast<int>(set.contains("stageNameOld")) +
                   static_cast<int>(set.contains("stageDifficultyOld"));
  if (olds != 0 && olds != 3) Fail(file, "the older pack order needs stageOldFirst, stageNameOld and stageDifficultyOld");
  if (olds == 3) {
    const auto& first = set["stageOldFirst"];
    if (!first.is_number_integer()) Fail(file, "stageOldFirst is not a whole number");
    const auto count = set["stageNameOld"].size();
    if (set["stageDifficultyOld"].size() != count) Fail(file, "stageNameOld and stageDifficultyOld differ in length");
    const long long f = first.get<long long>();
    if (f < 0 || count == 0 || static_cast<std::size_t>(f) + count > kPacks)
      Fail(file, "the older pack order does not fit the 28 packs");
    arrays << "constexpr std::string_view k" << name << "NameOld[] = " << ListLiteral(set, "stageNameOld", count, file)
           << ";\n";
    arrays << "constexpr std::string_view k" << name << "DifficultyOld[] = "
           << ListLiteral(set, "stageDifficultyOld", count, file) << ";\n";
    def << ",\n     .stageOldFirst = " << f << ",\n     .stageNameOld = k" << name << "NameOld,\n     .stageDifficultyOld = k"
        << name << "DifficultyOld";
  }
  def << "}";
  return def.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: embed_texts OUTPUT.cpp NAME=FILE.json...\n";
    return 2;
  }
  try {
    std::ostringstream arrays, sets;
    for (int i = 2; i < argc; ++i) {
      const std::string arg = argv[i];
      const auto eq = arg.find('=');
      if (eq == std::string::npos || eq == 0) Fail(arg, "expected NAME=FILE");
      const std::string name = arg.substr(0, eq);
      for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) Fail(arg, "a set name is letters and digits only");
      if (i > 2) sets << ",\n";
      sets << SetDefinition(name, arg.substr(eq + 1), arrays);
    }
    std::ostringstream out;
    out << "// Generated by tools/texts/embed_texts from assets/texts; do not edit.\n"
           "#include \"presentation/TextSets.h\"\n\n"
           "namespace kavo {\nnamespace {\n\n"
        << arrays.str() << "\nconst TextSet kTextSets[] = {\n"
        << sets.str() << "};\n\n}  // namespace\n\n"
        << "std::span<const TextSet> TextSets() { return kTextSets; }\n\n}  // namespace kavo\n";
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file) Fail(argv[1], "cannot be written");
  } catch (const std::exception& e) {
    std::cerr << "embed_texts: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
