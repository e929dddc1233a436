// Builds the game's text table from assets/texts: the slot list (slots.txt), the text sets in
// the order language names are matched (languages.txt), and each set's texts (<Name>.json).
// Writes a header with one member per slot and the slot names in table order (read by
// src/presentation/StaticLanguage.h and TextSets.h), and a source with every set's texts. Run
// by the build; a file with a missing, unknown or misshapen slot stops the build with a
// message naming the file and the slot.
//
// Usage: embed_texts TEXTS_DIR OUTPUT.h OUTPUT.cpp
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A slot: one text (count 0) or a list of `count` texts.
struct Slot {
  std::string name;
  std::size_t count = 0;
};

// English alone names some packs differently while the older pack order is in force.
const char* const kOldOrderMembers[] = {"stageOldFirst", "stageNameOld", "stageDifficultyOld"};
const char* const kPackNames = "stageName";
const char* const kPackSubtitles = "stageDifficulty";

[[noreturn]] void Fail(const std::string& file, const std::string& what) {
  throw std::runtime_error(file + ": " + what);
}

bool IsName(const std::string& s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The lines of a list file without comments and blank lines, each cut into words.
std::vector<std::vector<std::string>> ListLines(const std::string& file) {
  std::ifstream in(file);
  if (!in) Fail(file, "cannot be read");
  std::vector<std::vector<std::string>> out;
  std::string line;
  while (std::getline(in, line)) {
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (!w.empty()) out.push_back(std::move(w));
  }
  return out;
}

std::vector<Slot> ReadSlots(const std::string& file) {
  std::vector<Slot> slots;
  for (const auto& words : ListLines(file)) {
    if (words.size() > 2 || !IsName(words[0])) Fail(file, "a line is a slot name, or a name and a count");
    Slot slot{words[0], 0};
    if (words.size() == 2) {
      const std::string& n = words[1];
      if (n.empty() || n.size() > 4 || !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
          std::stoul(n) == 0)
        Fail(file, "the count of " + slot.name + " is not a whole number above 0");
      slot.count = std::stoul(n);
    }
    for (const Slot& s : slots)
      if (s.name == slot.name) Fail(file, "slot " + slot.name + " is listed twice");
    slots.push_back(slot);
  }
  if (slots.empty()) Fail(file, "lists no slots");
  return slots;
}

std::vector<std::string> ReadLanguages(const std::string& file) {
  std::vector<std::string> names;
  for (const auto& words : ListLines(file)) {
    if (words.size() != 1 || !IsName(words[0])) Fail(file, "a line is one set name, letters and digits only");
    if (std::find(names.begin(), names.end(), words[0]) != names.end()) Fail(file, words[0] + " is listed twice");
    names.push_back(words[0]);
  }
  if (names.empty()) Fail(file, "lists no text sets");
  return names;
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

std::string EntryName(const Slot& slot, std::size_t i) {
  return slot.count == 0 ? slot.name : slot.name + "[" + std::to_string(i) + "]";
}

const std::string& StringAt(const nlohmann::json& j, const std::string& file, const std::string& where) {
  if (!j.is_string()) Fail(file, where + " is not a text");
  const auto& s = j.get_ref<const std::string&>();
  if (s.empty()) Fail(file, where + " is empty");
  if (s.find('\0') != std::string::npos) Fail(file, where + " holds a NUL character");
  return s;
}

const nlohmann::json& ListAt(const nlohmann::json& set, const std::string& key, const std::string& file) {
  const auto it = set.find(key);
  if (it == set.end()) Fail(file, "missing list " + key);
  if (!it->is_array()) Fail(file, key + " is not a list");
  return *it;
}

std::string ListLiteral(const nlohmann::json& list, const std::string& key, const std::string& file) {
  std::string out = "{";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += ", ";
    out += Literal(StringAt(list[i], file, key + "[" + std::to_string(i) + "]"));
  }
  return out + "}";
}

std::size_t CountOf(const std::vector<Slot>& slots, const std::string& name) {
  for (const Slot& s : slots)
    if (s.name == name) return s.count;
  return 0;
}

std::string SetDefinition(const std::string& name, const std::string& file, const std::vector<Slot>& slots,
                          std::ostream& arrays) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file, "cannot be read");
  nlohmann::json set;
  try {
    set = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    Fail(file, e.what());
  }
  if (!set.is_object()) Fail(file, "is not a JSON object");

  for (const auto& item : set.items()) {
    const std::string& key = item.key();
    const bool known = std::any_of(slots.begin(), slots.end(), [&key](const Slot& s) { return s.name == key; }) ||
                       std::find(std::begin(kOldOrderMembers), std::end(kOldOrderMembers), key) != std::end(kOldOrderMembers);
    if (!known) Fail(file, "unknown slot " + key);
  }

  std::ostringstream def;
  def << "    {.name = " << Literal(name) << ",\n     .texts = {\n";
  for (const Slot& slot : slots) {
    if (slot.count == 0) {
      const auto it = set.find(slot.name);
      if (it == set.end()) Fail(file, "missing slot " + slot.name);
      def << "         " << Literal(StringAt(*it, file, slot.name)) << ",  // " << slot.name << "\n";
      continue;
    }
    const nlohmann::json& list = ListAt(set, slot.name, file);
    if (list.size() != slot.count)
      Fail(file, slot.name + " has " + std::to_string(list.size()) + " entries, not " + std::to_string(slot.count));
    for (std::size_t i = 0; i < list.size(); ++i)
      def << "         " << Literal(StringAt(list[i], file, EntryName(slot, i))) << ",  // " << EntryName(slot, i)
          << "\n";
  }
  def << "     }";

  int olds = 0;
  for (const char* member : kOldOrderMembers) olds += static_cast<int>(set.contains(member));
  if (olds != 0 && olds != 3) Fail(file, "the older pack order needs stageOldFirst, stageNameOld and stageDifficultyOld");
  if (olds == 3) {
    const std::size_t packs = CountOf(slots, kPackNames);
    if (packs == 0 || CountOf(slots, kPackSubtitles) != packs)
      Fail(file, "the older pack order needs the lists stageName and stageDifficulty, of one length");
    const auto& first = set["stageOldFirst"];
    if (!first.is_number_integer()) Fail(file, "stageOldFirst is not a whole number");
    const nlohmann::json& names = ListAt(set, "stageNameOld", file);
    const nlohmann::json& subtitles = ListAt(set, "stageDifficultyOld", file);
    if (subtitles.size() != names.size()) Fail(file, "stageNameOld and stageDifficultyOld differ in length");
    const long long f = first.get<long long>();
    if (f < 0 || names.empty() || static_cast<std::size_t>(f) + names.size() > packs)
      Fail(file, "the older pack order does not fit the " + std::to_string(packs) + " packs");
    arrays << "constexpr std::string_view k" << name << "NameOld[] = " << ListLiteral(names, "stageNameOld", file)
           << ";\n";
    arrays << "constexpr std::string_view k" << name << "DifficultyOld[] = "
           << ListLiteral(subtitles, "stageDifficultyOld", file) << ";\n";
    def << ",\n     .stageOldFirst = " << f << ",\n     .stageNameOld = k" << name << "NameOld,\n     .stageDifficultyOld = k"
        << name << "DifficultyOld";
  }
  def << "}";
  return def.str();
}

std::string Header(const std::vector<Slot>& slots) {
  std::size_t total = 0;
  for (const Slot& s : slots) total += s.count == 0 ? 1 : s.count;
  std::ostringstream out;
  out << "// Generated by tools/texts/embed_texts from assets/texts/slots.txt; do not edit.\n"
         "#pragma once\n"
         "#include <array>\n#include <cstddef>\n#include <string>\n#include <string_view>\n#include <vector>\n\n"
         "namespace kavo {\n\n"
         "// The text on show in every slot, one member per slot; a list holds its entries in order.\n"
         "struct TextSlots {\n";
  for (const Slot& s : slots) {
    if (s.count == 0)
      out << "  static inline std::string " << s.name << ";\n";
    else
      out << "  static inline std::vector<std::string> " << s.name << " = std::vector<std::string>(" << s.count
          << ");\n";
  }
  out << "};\n\n"
         "inline constexpr std::size_t kTextSlotCount = "
      << total
      << ";\n\n"
         "// Every text's slot name in table order; an entry of a list is named \"stageName[8]\".\n"
         "inline constexpr std::array<std::string_view, kTextSlotCount> kTextSlotNames = {\n";
  for (const Slot& s : slots)
    for (std::size_t i = 0; i < std::max<std::size_t>(s.count, 1); ++i) out << "    " << Literal(EntryName(s, i)) << ",\n";
  out << "};\n\n"
         "// The texts on show, in the order of kTextSlotNames. Lists get their lengths back first.\n"
         "inline std::array<std::string*, kTextSlotCount> TextSlotFields() {\n";
  for (const Slot& s : slots)
    if (s.count != 0) out << "  TextSlots::" << s.name << ".resize(" << s.count << ");\n";
  out << "  return {\n";
  for (const Slot& s : slots)
    for (std::size_t i = 0; i < std::max<std::size_t>(s.count, 1); ++i)
      out << "      &TextSlots::" << EntryName(s, i) << ",\n";
  out << "  };\n}\n\n}  // namespace kavo\n";
  return out.str();
}

void Write(const std::string& file, const std::string& text) {
  // Left alone when unchanged, so what includes the header is not rebuilt for nothing.
  std::ifstream old(file, std::ios::binary);
  if (old) {
    std::ostringstream was;
    was << old.rdbuf();
    if (was.str() == text) return;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) Fail(file, "cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: embed_texts TEXTS_DIR OUTPUT.h OUTPUT.cpp\n";
    return 2;
  }
  try {
    const std::string dir = argv[1];
    const std::vector<Slot> slots = ReadSlots(dir + "/slots.txt");
    const std::vector<std::string> languages = ReadLanguages(dir + "/languages.txt");
    std::ostringstream arrays, sets;
    for (std::size_t i = 0; i < languages.size(); ++i) {
      if (i) sets << ",\n";
      sets << SetDefinition(languages[i], dir + "/" + languages[i] + ".json", slots, arrays);
    }
    std::ostringstream source;
    source << "// Generated by tools/texts/embed_texts from assets/texts; do not edit.\n"
              "#include \"presentation/TextSets.h\"\n\n"
              "namespace kavo {\nnamespace {\n\n"
           << arrays.str() << "\n// In the order language names are matched.\nconst TextSet kTextSets[] = {\n"
           << sets.str() << "};\n\n}  // namespace\n\n"
           << "std::span<const TextSet> TextSets() { return kTextSets; }\n\n}  // namespace kavo\n";
    Write(argv[2], Header(slots));
    Write(argv[3], source.str());
  } catch (const std::exception& e) {
    std::cerr << "embed_texts: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
