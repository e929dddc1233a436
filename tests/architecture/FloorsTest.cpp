// The floors of src/ and their arrows, checked on the tree: a file may include only its own
// floor and the floors below it, and each floor's library links only those. Lowest first:
//   engine (engine/sdl, the one front end, beside it) and level: pure, below everything;
//   platform (the outside SDKs' stand-ins) and services (the kit, no game word);
//   state (game state, progress, catalogue, rules); presentation;
//   the screens board and menus, which never include each other; app, which may use all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Floor -> the floors its files may include besides their own.
const std::map<std::string, std::set<std::string>>& Allowed() {
  static const std::map<std::string, std::set<std::string>> allowed = {
      {"engine", {}},
      {"engine/sdl", {"engine"}},
      {"level", {}},
      {"platform", {"engine"}},
      {"services", {"engine", "platform"}},
      {"state", {"engine", "level"}},
      {"presentation", {"engine", "level", "state"}},
      {"board", {"engine", "level", "state", "presentation", "services"}},
      {"menus", {"engine", "level", "state", "presentation", "services"}},
      {"app", {"engine", "engine/sdl", "level", "platform", "services", "state", "presentation", "board", "menus"}},
  };
  return allowed;
}

// The floor of a path inside src/ ("engine/sdl/SdlApp.cpp" -> "engine/sdl"), or "" when the
// path is no floor's.
std::string FloorOf(const std::string& path) {
  if (path.rfind("engine/sdl/", 0) == 0) return "engine/sdl";
  const auto slash = path.find('/');
  if (slash == std::string::npos) return "";
  const std::string top = path.substr(0, slash);
  return Allowed().count(top) ? top : "";
}

struct SourceFile {
  std::string path;  // relative to src/
  std::string text;
};

// One line per include that points up or sideways: "board/X.cpp:3 includes menus/Y.h".
std::vector<std::string> IncludeFaults(const std::vector<SourceFile>& files) {
  static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<std::string> faults;
  for (const SourceFile& f : files) {
    const std::string from = FloorOf(f.path);
    if (from.empty()) {
      faults.push_back(f.path + " lies in no floor");
      continue;
    }
    std::istringstream lines(f.text);
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string target = m[1];
      if (target.find('/') == std::string::npos) continue;  // a generated file of the same folder
      const std::string to = FloorOf(target);
      if (to.empty() || to == from || Allowed().at(from).count(to)) continue;
      faults.push_back(f.path + ":" + std::to_string(n) + " includes " + target);
    }
  }
  return faults;
}

// The same for the libraries a floor's CMakeLists links: kavo_<floor> names.
std::vector<std::string> LinkFaults(const std::string& floor, const std::string& cmake) {
  static const std::map<std::string, std::string> floorOfTarget = {
      {"kavo_engine", "engine"},   {"kavo_sdl", "engine/sdl"},         {"kavo_level", "level"},
      {"kavo_platform", "platform"}, {"kavo_services", "services"},    {"kavo_state", "state"},
      {"kavo_presentation", "presentation"}, {"kavo_board", "board"}, {"kavo_menus", "menus"},
      {"kavo_app", "app"}};
  static const std::regex link(R"(target_link_libraries\(\s*(\w+)([^)]*)\))");
  static const std::regex name(R"(\bkavo_\w+)");
  std::vector<std::string> faults;
  for (auto it = std::sregex_iterator(cmake.begin(), cmake.end(), link); it != std::sregex_iterator(); ++it) {
    const std::string args = (*it)[2];
    for (auto n = std::sregex_iterator(args.begin(), args.end(), name); n != std::sregex_iterator(); ++n) {
      const auto target = floorOfTarget.find(n->str());
      if (target == floorOfTarget.end() || target->second == floor) continue;
      if (!Allowed().at(floor).count(target->second)) faults.push_back(floor + " links " + n->str());
    }
  }
  return faults;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "  " + l + "\n";
  return out;
}

TEST(Floors, FaultsAreFoundWherePlanted) {
  const std::vector<SourceFile> files = {
      {"presentation/Sound.cpp", "#include \"presentation/Sound.h\"\n#include \"state/StaticData.h\"\n"},
      {"presentation/Bad.cpp", "#include <vector>\n  #  include \"board/GameManager.h\"\n"},
      {"board/Screen.cpp", "#include \"menus/MenuManager.h\"\n#include \"services/VorneSdk.h\"\n"},
      {"engine/Runtime.cpp", "#include \"engine/sdl/SdlApp.h\"\n#include \"TextSets.h\"\n"},
      {"level/Play.cpp", "#include \"engine/Math.h\"\n"},
      {"services/Kit.cpp", "#include \"state/StaticData.h\"\n#include \"platform/Ads.h\"\n"},
      {"app/main.cpp", "#include \"engine/sdl/SdlApp.h\"\n#include \"board/BoardScene.h\"\n"},
      {"stray/File.cpp", ""},
  };
  EXPECT_EQ(IncludeFaults(files), (std::vector<std::string>{
                                      "presentation/Bad.cpp:2 includes board/GameManager.h",
                                      "board/Screen.cpp:1 includes menus/MenuManager.h",
                                      "engine/Runtime.cpp:1 includes engine/sdl/SdlApp.h",
                                      "level/Play.cpp:1 includes engine/Math.h",
                                      "services/Kit.cpp:1 includes state/StaticData.h",
                                      "stray/File.cpp lies in no floor",
                                  }));
  EXPECT_EQ(LinkFaults("presentation", "target_link_libraries(kavo_presentation PUBLIC kavo_state\n kavo_board)"),
            (std::vector<std::string>{"presentation links kavo_board"}));
  EXPECT_TRUE(LinkFaults("board", "target_link_libraries(kavo_board PUBLIC kavo_presentation kavo_engine)").empty());
}

TEST(Floors, EveryIncludeInTheTreePointsDown) {
  const fs::path src = fs::path(KAVO_SOURCE_DIR) / "src";
  std::vector<SourceFile> files;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    files.push_back({fs::relative(entry.path(), src).generic_string(), Read(entry.path())});
  }
  ASSERT_GT(files.size(), 50u);
  const std::vector<std::string> faults = IncludeFaults(files);
  EXPECT_TRUE(faults.empty()) << "includes that point up or sideways:\n" << Joined(faults);
}

TEST(Floors, EveryFloorLinksOnlyTheFloorsBelow) {
  const fs::path src = fs::path(KAVO_SOURCE_DIR) / "src";
  std::vector<std::string> faults;
  int floors = 0;
  for (const auto& [floor, below] : Allowed()) {
    const fs::path cmake = src / floor / "CMakeLists.txt";
    if (!fs::exists(cmake)) continue;
    ++floors;
    for (const std::string& f : LinkFaults(floor, Read(cmake))) faults.push_back(f);
  }
  EXPECT_GE(floors, 6);
  EXPECT_TRUE(faults.empty()) << Joined(faults);
}

}  // namespace
