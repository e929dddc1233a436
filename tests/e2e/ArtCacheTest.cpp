// The art cache on the real binary across starts: an entry garbled on disk and a part file a
// killed run left. The next start must draw the screen as a clean start does, store the art
// afresh, and leave no part file behind.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameProcess.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<fs::path> Entries(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".raster") out.push_back(e.path());
  return out;
}

// The main menu after its entry, as a picture.
std::string MainMenuPicture(const std::string& data, const std::string& file) {
  GameProcess game({"--scene", "MainMenu", "--data-dir", data});
  EXPECT_TRUE(game.Send({{"cmd", "step"}, {"frames", 120}}).value("ok", false));
  EXPECT_TRUE(game.Send({{"cmd", "screenshot"}, {"file", file}}).value("ok", false));
  EXPECT_TRUE(game.Send({{"cmd", "quit"}}).value("ok", false));
  EXPECT_EQ(game.Wait(), 0);
  return ReadBytes(file);
}

TEST(ArtCacheEndToEnd, AGarbledEntryAndAStrayPartFileAreGoneAtTheNextStart) {
  std::signal(SIGPIPE, SIG_IGN);
  const std::string data = TempDir("art-cache");
  const fs::path rasters = fs::path(data) / "cache" / "rasters";
  const std::string clean = MainMenuPicture(data, data + "/clean.png");
  std::vector<fs::path> entries = Entries(rasters);
  ASSERT_FALSE(entries.empty()) << "the full-screen art is kept";

  // Every entry's pixels garbled behind a whole header, and a part file of a run long gone.
  for (const fs::path& e : entries) {
    std::fstream f(e, std::ios::in | std::ios::out | std::ios::binary);
    // Rows an eighth, half and seven eighths of the way down, from their left edge.
    for (const std::uintmax_t at : {fs::file_size(e) / 8, fs::file_size(e) / 2, fs::file_size(e) / 8 * 7}) {
      f.seekp(static_cast<std::streamoff>(at / 4 * 4));
      f.write(std::string(64, '\x5a').data(), 64);
    }
  }
  const fs::path stray = rasters / (entries.front().filename().string() + ".part99999999");
  std::ofstream(stray) << "half an entry";

  const std::string again = MainMenuPicture(data, data + "/again.png");
  EXPECT_TRUE(again == clean) << "the garbled art is drawn afresh, not shown";
  EXPECT_FALSE(fs::exists(stray));
  const std::string log = ReadBytes(fs::path(data) / "kavo-puzzle.log");
  EXPECT_NE(log.find("The raster cache removed 1 part files left by earlier runs"), std::string::npos);
  EXPECT_NE(log.find("The raster cache dropped a damaged entry"), std::string::npos);

  // Stored afresh: a third start reads the entries back without a word about damage.
  ASSERT_EQ(Entries(rasters).size(), entries.size());
  const std::string third = MainMenuPicture(data, data + "/third.png");
  EXPECT_TRUE(third == clean);
  const std::string log3 = ReadBytes(fs::path(data) / "kavo-puzzle.log");
  EXPECT_EQ(log3.rfind("The raster cache dropped a damaged entry"), log.rfind("The raster cache dropped a damaged entry"));
  fs::remove_all(data);
}

}  // namespace
