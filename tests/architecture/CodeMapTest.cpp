// The README's code map names every file under src/, so a newcomer finds each one there and
// the map cannot fall behind the tree: a file counts as named when its base name is a word of
// some `code span` of README.md ("BoardManagerWin.cpp", "windows/WindowImpl", "`main`").
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The base names among `files` ("board/GameManager.cpp" -> "GameManager") that no code span of
// `readme` holds as a word, each once, in order.
std::vector<std::string> Unnamed(const std::vector<std::string>& files, const std::string& readme) {
  static const std::regex span("`([^`\n]*)`");
  static const std::regex word("[A-Za-z0-9_]+");
  std::set<std::string> words;
  for (auto s = std::sregex_iterator(readme.begin(), readme.end(), span); s != std::sregex_iterator(); ++s) {
    const std::string text = (*s)[1];
    for (auto w = std::sregex_iterator(text.begin(), text.end(), word); w != std::sregex_iterator(); ++w)
      words.insert(w->str());
  }
  std::vector<std::string> unnamed;
  for (const std::string& f : files) {
    const std::string base = fs::path(f).stem().string();
    if (!words.count(base) && std::find(unnamed.begin(), unnamed.end(), base) == unnamed.end()) unnamed.push_back(base);
  }
  return unnamed;
}

TEST(CodeMap, AFileIsNamedOnlyInsideACodeSpan) {
  const std::string readme = "- `src/board`: `GameManager` (the controller), `BoardManagerWin.cpp`, and\n"
                             "`windows/WindowImpl`; ShinyStar is not in backquotes, nor is `Split\nAcross`.\n";
  EXPECT_EQ(Unnamed({"board/GameManager.h", "board/GameManager.cpp", "board/BoardManagerWin.cpp",
                     "services/windows/WindowImpl.h", "board/ShinyStar.h", "board/ShinyStar.cpp", "board/Split.h",
                     "board/Game.h"},
                    readme),
            (std::vector<std::string>{"ShinyStar", "Split", "Game"}));
}

TEST(CodeMap, TheReadmeNamesEveryFileUnderSrc) {
  const fs::path root(KAVO_SOURCE_DIR);
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
      files.push_back(fs::relative(entry.path(), root).generic_string());
  }
  ASSERT_GT(files.size(), 50u);
  std::ifstream in(root / "README.md", std::ios::binary);
  std::ostringstream readme;
  readme << in.rdbuf();
  std::string list;
  for (const std::string& name : Unnamed(files, readme.str())) list += "  " + name + "\n";
  EXPECT_TRUE(list.empty()) << "files the README's code map (\"The code\") does not name:\n" << list;
}

}  // namespace
