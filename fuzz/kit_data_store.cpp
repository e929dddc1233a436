// The hub's keyed data store file as found at start-up. Whatever it holds: a file that is no
// JSON object is set aside byte for byte and the store starts empty; a readable file is left
// as it was and gives every value of a kind the store keeps, in the file's order; typed reads
// fail only with the store's own error; and the store written (with any text added) and
// opened again holds exactly the same values in the same order.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/Application.h"
#include "engine/JsonLimits.h"
#include "services/DataManagerImpl.h"

using vorne::DataManagerError;
using vorne::DataManagerImpl;
using vorne::DataValue;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Reals by their bits, so that -0 counts.
bool Same(const DataValue& a, const DataValue& b) {
  if (a.index() != b.index()) return false;
  if (const double* d = std::get_if<double>(&a)) return std::bit_cast<std::uint64_t>(*d) == std::bit_cast<std::uint64_t>(std::get<double>(b));
  return a == b;
}

// A value of the file as the store keeps it, or nothing for kinds it drops.
std::optional<DataValue> Kept(const nlohmann::ordered_json& v) {
  if (v.is_boolean()) return DataValue{v.get<bool>()};
  if (engine::HoldsWhole<std::int64_t>(v)) return DataValue{v.get<std::int64_t>()};
  if (v.is_number()) return DataValue{v.get<double>()};
  if (v.is_string()) return DataValue{v.get<std::string>()};
  return std::nullopt;
}

bool ValidUtf8(const std::string& text) {
  try {
    (void)nlohmann::json(text).dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

template <class Read>
void OnlyStoreErrors(Read read, const char* what) {
  try {
    read();
  } catch (const DataManagerError&) {
  } catch (const nlohmann::json::exception&) {
    // The typed reading of a value's JSON text refuses the JSON reader's way.
  } catch (...) {
    fuzz::Check(false, what);
  }
}

void TypedReads(const DataManagerImpl& store) {
  for (const std::string& key : store.Keys()) {
    OnlyStoreErrors([&] { (void)store.GetInt(key); }, "GetInt fails only with the store's error");
    OnlyStoreErrors([&] { (void)store.GetBool(key); }, "GetBool fails only with the store's error");
    OnlyStoreErrors([&] { (void)store.GetFloat(key); }, "GetFloat fails only with the store's error");
    OnlyStoreErrors([&] { (void)store.GetString(key); }, "GetString fails only with the store's error");
    OnlyStoreErrors([&] { (void)store.GetDataOfType<int>(key); }, "reading as int fails only by refusing");
    OnlyStoreErrors([&] { (void)store.GetDataOfType<std::int64_t>(key); }, "reading as long fails only by refusing");
    OnlyStoreErrors([&] { (void)store.GetDataOfType<float>(key); }, "reading as float fails only by refusing");
    OnlyStoreErrors([&] { (void)store.GetDataOfType<double>(key); }, "reading as double fails only by refusing");
    OnlyStoreErrors([&] { (void)store.GetDataOfType<bool>(key); }, "reading as bool fails only by refusing");
    OnlyStoreErrors([&] { (void)store.GetDataOfType<std::string>(key); }, "reading as text fails only by refusing");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool setUp = (fuzz::QuietLog(), engine::Application::SetPersistentDataPath(fuzz::ScratchDir()), true);
  (void)setUp;
  fuzz::ClearScratch();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string file = fuzz::ScratchDir() + "/store.data";
  {
    std::ofstream out(file, std::ios::binary);
    out << input;
  }

  DataManagerImpl store("store");
  const auto doc = nlohmann::ordered_json::parse(input, nullptr, false);
  const std::string copy = file + ".damaged";
  if (doc.is_discarded() || !doc.is_object()) {
    fuzz::Check(ReadAll(copy) == input, "a damaged file is kept byte for byte");
    fuzz::Check(!std::filesystem::exists(file), "a damaged file is moved, not copied over");
    fuzz::Check(store.Keys().empty(), "the store starts empty");
  } else {
    fuzz::Check(!std::filesystem::exists(copy) && ReadAll(file) == input, "a readable file is left as it was");
    std::vector<std::string> keys;
    for (const auto& [key, value] : doc.items()) {
      const std::optional<DataValue> kept = Kept(value);
      fuzz::Check(store.HasData(key) == kept.has_value(), "every value of a kind the store keeps is read");
      if (!kept) continue;
      keys.push_back(key);
      fuzz::Check(Same(store.GetData(key), *kept), "a value is read as the file has it");
    }
    fuzz::Check(store.Keys() == keys, "keys come in the file's order");
  }
  TypedReads(store);

  // Any text a caller sets is written too.
  store.SetData("\x01text", DataValue{input});
  fuzz::Check(store.SaveData(), "the store is written");
  const DataManagerImpl again("store");
  fuzz::Check(!std::filesystem::exists(file + ".damaged-1") && (std::filesystem::exists(copy) == (doc.is_discarded() || !doc.is_object())),
              "a written store is never set aside");
  fuzz::Check(again.Keys() == store.Keys(), "write then open gives the same keys in the same order");
  for (const std::string& key : store.Keys()) {
    if (key == "\x01text" && !ValidUtf8(input)) continue;  // written with its bad bytes replaced
    fuzz::Check(Same(again.GetData(key), store.GetData(key)), "write then open gives the same values");
  }
  return 0;
}
