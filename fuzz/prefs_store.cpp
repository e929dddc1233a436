// The preferences file as found at start-up. Whatever it holds: a damaged file is set aside
// byte for byte (never lost, never overwritten), what was readable is kept, and the store
// written and opened again holds exactly the same values.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <variant>

#include "FuzzSupport.h"
#include "engine/PlayerPrefs.h"

using engine::PlayerPrefs;
using engine::PrefValue;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Floats by their bits, so that NaNs and -0 count.
bool Same(const std::map<std::string, PrefValue>& a, const std::map<std::string, PrefValue>& b) {
  if (a.size() != b.size()) return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    if (i->first != j->first || i->second.index() != j->second.index()) return false;
    if (const float* f = std::get_if<float>(&i->second)) {
      if (std::bit_cast<std::uint32_t>(*f) != std::bit_cast<std::uint32_t>(std::get<float>(j->second))) return false;
    } else if (i->second != j->second) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz::QuietLog(), true);
  (void)quiet;
  fuzz::ClearScratch();
  const std::string file = fuzz::ScratchDir() + "/prefs.json";
  const std::string input(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(file, std::ios::binary);
    out << input;
  }

  PlayerPrefs::Open(file);
  const std::string copy = file + ".damaged-1";
  const bool setAside = std::filesystem::exists(copy);
  if (setAside) {
    fuzz::Check(ReadAll(copy) == input, "the damaged file is kept byte for byte");
    fuzz::Check(!std::filesystem::exists(file), "the damaged file is moved, not copied over");
    fuzz::Check(PlayerPrefs::Dirty(), "a set-aside store is written afresh at the next save");
  } else {
    fuzz::Check(ReadAll(file) == input, "a readable store is left as it was");
  }

  // Written out (every value set again, so the write happens) and read back: the same values.
  const std::map<std::string, PrefValue> before = PlayerPrefs::All();
  PlayerPrefs::DeleteAll();
  for (const auto& [key, value] : before) {
    if (const int* i = std::get_if<int>(&value)) PlayerPrefs::SetInt(key, *i);
    else if (const float* f = std::get_if<float>(&value)) PlayerPrefs::SetFloat(key, *f);
    else PlayerPrefs::SetString(key, std::get<std::string>(value));
  }
  if (!PlayerPrefs::Dirty()) {
    PlayerPrefs::SetInt("\x01", 0);
    PlayerPrefs::DeleteKey("\x01");
  }
  fuzz::Check(PlayerPrefs::Save(), "the store is written");
  PlayerPrefs::Open(file);
  fuzz::Check(!std::filesystem::exists(file + ".damaged-2") && !(std::filesystem::exists(copy) && !setAside),
              "a written store is never set aside");
  fuzz::Check(Same(PlayerPrefs::All(), before), "write then open gives the same values");
  fuzz::Check(ReadAll(copy) == (setAside ? input : ""), "the damaged copy stays as it was");
  return 0;
}
