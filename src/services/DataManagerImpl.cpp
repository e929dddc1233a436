/*
 * Keeps named values of four types in memory and mirrors them in one JSON file. The constructor
 * loads the file; the typed setters store the value, tell the listeners and then rewrite the whole
 * file, while SetData and RemoveData change memory only until the next SaveData. order_ holds the
 * keys in the order they were first added and sets their order in the file, so it must contain
 * exactly the keys of _datas. The typed getters convert from whatever type is stored and throw
 * DataManagerError when that is impossible.
 */
#include "services/DataManagerImpl.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <type_traits>

#include "engine/Application.h"
#include "engine/FloatText.h"
#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/SafeFile.h"
#include "services/Invariant.h"

namespace vorne {
namespace {

namespace fs = std::filesystem;
using ordered = nlohmann::ordered_json;

// A float kept as the double its shortest text means, so 0.1f is written 0.1, not
// 0.10000000149011612.
double FloatAsDouble(float f) {
  return std::strtod(engine::ShortestText(f).c_str(), nullptr);
}

// Rounds before checking the range: 2.5 gives 2, 3.5 gives 4, and 2147483647.4 still fits while
// 2147483647.5 throws. The check is written as a negation so that NaN, which fails every
// comparison, throws as well.
int RoundToInt(double d) {
  const double r = std::nearbyint(d);  // the default rounding mode: half to even
  if (!(r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max()))
    throw DataManagerError("Value was either too large or too small for an Int32.");
  return static_cast<int>(r);
}

// Whole numbers and reals stay distinct in the file, so a value keeps its type over a reload. A
// NaN or infinite real is written as null, which FromJson does not take.
ordered ToJson(const DataValue& v) {
  return std::visit([](const auto& x) { return ordered(x); }, v);
}

// Null, arrays and objects give no value. LoadData skips such keys, and the next save writes the
// file without them.
std::optional<DataValue> FromJson(const ordered& j) {
  if (j.is_boolean()) return DataValue{j.get<bool>()};
  // An integer beyond 64 bits is kept as the real nearest to it, not wrapped round.
  if (engine::HoldsWhole<std::int64_t>(j)) return DataValue{j.get<std::int64_t>()};
  if (j.is_number()) return DataValue{j.get<double>()};
  if (j.is_string()) return DataValue{j.get<std::string>()};
  return std::nullopt;
}

std::string Missing(const std::string& file) {
  return "The " + file + "DataManager does not contains this key. Use HasData() method before calling GetData()";
}

}  // namespace

int DataToInt(const DataValue& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) {
    // A stored 64-bit number outside the int range throws; it is not cut down to its low bits.
    if (*i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max())
      throw DataManagerError("Value was either too large or too small for an Int32.");
    return static_cast<int>(*i);
  }
  if (const auto* d = std::get_if<double>(&v)) return RoundToInt(*d);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  // Text is the only type left here, so std::get cannot fail. A new type in DataValue would need
  // its own branch above, here and in the conversions below.
  const std::optional<std::int32_t> parsed = ParseInt(std::get<std::string>(v));
  if (!parsed) throw DataManagerError("Input string was not in a correct format.");
  return *parsed;
}

bool DataToBool(const DataValue& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i != 0;
  if (const auto* d = std::get_if<double>(&v)) return *d != 0;
  // Works on a lowered and trimmed copy, so " True " reads as true. Text such as "1" throws,
  // although the number 1 reads as true.
  std::string s = std::get<std::string>(v);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(s.begin());
  if (s == "true") return true;
  if (s == "false") return false;
  throw DataManagerError("String was not recognized as a valid Boolean.");
}

float DataToFloat(const DataValue& v) {
  // Whole numbers beyond 24 bits may lose their last digits: 16777217 becomes 16777216.
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<float>(*i);
  if (const auto* d = std::get_if<double>(&v)) return static_cast<float>(*d);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1.f : 0.f;
  const std::optional<float> parsed = ParseFloat(std::get<std::string>(v));
  if (!parsed) throw DataManagerError("Input string was not in a correct format.");
  return *parsed;
}

// Every type has a text form, so unlike the other conversions this one has no error branch.
std::string DataToString(const DataValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) return DoubleText(*d);
  return BoolText(std::get<bool>(v));
}

// Uses the library's strict dump, which throws on text that is not UTF-8; DumpJson replaces the
// bad bytes instead.
std::string DataToJson(const DataValue& v) { return ToJson(v).dump(); }

DataManagerImpl::DataManagerImpl(std::string fileName, std::string subFolder)
    : _subFolder(std::move(subFolder)), _fileName(std::move(fileName)) {
  // Needs both names set, as the file path is built from them.
  LoadData();
}

int DataManagerImpl::SubscribeOnDataSet(DataManagerSet listener) {
  listeners_[nextListener_] = std::move(listener);
  // Handles count upwards and are not given out again, so an old handle cannot remove a newer
  // listener.
  return nextListener_++;
}

void DataManagerImpl::UnsubscribeOnDataSet(int handle) { listeners_.erase(handle); }

bool DataManagerImpl::HasData(const std::string& key) const { return _datas.count(key) != 0; }

// The reference points into the store: a later SetData on the key changes what it shows, and
// RemoveData ends it. Copy the value to keep it.
const DataValue& DataManagerImpl::GetData(const std::string& key) const {
  const auto it = _datas.find(key);
  if (it == _datas.end()) throw DataManagerError(Missing(_fileName));
  return it->second;
}

void DataManagerImpl::SetData(const std::string& key, DataValue data) {
  // Only a new key is appended; overwriting a value keeps its place in the file.
  if (!_datas.count(key)) order_.push_back(key);
  _datas[key] = data;
  // The loop runs over a copy, so a listener may subscribe or unsubscribe during the call. One
  // removed in this round is still called once more. The value is stored first, so a listener
  // reading the key gets the new one.
  const auto listeners = listeners_;
  for (const auto& [handle, l] : listeners) l(key, data);
}

void DataManagerImpl::RemoveData(const std::string& key) {
  if (!_datas.erase(key)) throw DataManagerError("The " + _fileName + "DataManager does not contains this key");
  // Both containers must lose the key, or DumpJson would throw when looking it up. The file keeps
  // it until the next save.
  std::erase(order_, key);
}

std::string DataManagerImpl::FolderPath() const {
  const std::string& base = engine::Application::PersistentDataPath();
  return _subFolder.empty() ? base : base + "/" + _subFolder;
}

std::string DataManagerImpl::FilePath() const { return FolderPath() + "/" + _fileName + Extension; }

std::string DataManagerImpl::DumpJson() const {
  ordered doc = ordered::object();
  // The ordered JSON type keeps insertion order; the plain one would sort the keys.
  for (const std::string& key : order_) doc[key] = ToJson(_datas.at(key));
  // A caller's text that is not UTF-8 is written with its bad bytes replaced, not thrown at
  // the caller of a setter.
  return doc.dump(-1, ' ', false, ordered::error_handler_t::replace);
}

bool DataManagerImpl::SaveData() {
  const std::string path = FilePath();
  std::error_code ec;
  // An error here is not checked, because the write below then fails and is logged with the path.
  fs::create_directories(FolderPath(), ec);
  std::string error;
  if (!engine::WriteFileAtomically(path, DumpJson(), error)) {
    engine::Debug::LogError("File could not be saved at " + path + ": " + error);
    return false;
  }
  engine::Debug::Log("File saved at " + path);
  return true;
}

// Removes the file only. The values stay in memory, and the next typed setter writes them all
// back.
void DataManagerImpl::DeleteSave() {
  const std::string path = FilePath();
  std::error_code ec;
  if (fs::exists(path, ec)) {
    fs::remove(path, ec);
    if (ec) engine::Debug::LogError("File could not be deleted at " + path + ": " + ec.message());
    else engine::Debug::Log("File deleted at " + path);
  } else {
    engine::Debug::Log("No save file to delete");
  }
}

void DataManagerImpl::LoadData() {
  const std::string path = FilePath();
  std::error_code ec;
  engine::RemoveLeftoverTemporaries(path, "DataManager");
  if (fs::exists(path, ec)) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions off, bad input gives a discarded value. An empty file counts as bad too, and
    // valid JSON that is not an object, such as [1], is refused by the same test.
    const ordered doc = ordered::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      // Kept for a look, never overwritten by the next save.
      std::string aside = path + ".damaged";
      // Takes the first free name: ".damaged", then ".damaged-1", ".damaged-2", so earlier damaged
      // files are kept.
      for (int n = 1; fs::exists(aside, ec); ++n) aside = path + ".damaged-" + std::to_string(n);
      fs::rename(path, aside, ec);
      engine::Debug::LogError("File at " + path + " is not a data file; set aside as " + aside + ", starting empty");
      return;
    }
    for (const auto& [key, value] : doc.items()) {
      // Values go straight into the store, not through SetData, so loading calls no listeners.
      if (std::optional<DataValue> v = FromJson(value)) {
        if (!_datas.count(key)) order_.push_back(key);
        _datas[key] = *v;
      }
    }
    engine::Debug::Log("File loaded at " + path);
    return;
  }
  // Without a file only the folder is made; the file itself first appears with a save.
  const std::string folder = FolderPath();
  if (!fs::exists(folder, ec)) {
    fs::create_directories(folder, ec);
    engine::Debug::Log("Directory created at " + folder);
  }
}

int DataManagerImpl::GetInt(const std::string& key) const { return DataToInt(GetData(key)); }
// The default covers a missing key only. A value that is present but cannot be converted, such as
// the text "abc", still throws; the other getters with a default work the same way.
int DataManagerImpl::GetInt(const std::string& key, int defaultValue) const { return HasData(key) ? GetInt(key) : defaultValue; }
// As in the other typed setters, listeners run before the file is written. The result of SaveData
// is dropped, so after a failed write the new value lives in memory until a later save succeeds.
void DataManagerImpl::SetInt(const std::string& key, int value) {
  SetData(key, DataValue{static_cast<std::int64_t>(value)});
  SaveData();
}
bool DataManagerImpl::GetBool(const std::string& key) const { return DataToBool(GetData(key)); }
bool DataManagerImpl::GetBool(const std::string& key, bool defaultValue) const { return HasData(key) ? GetBool(key) : defaultValue; }
void DataManagerImpl::SetBool(const std::string& key, bool value) {
  SetData(key, DataValue{value});
  SaveData();
}
float DataManagerImpl::GetFloat(const std::string& key) const { return DataToFloat(GetData(key)); }
float DataManagerImpl::GetFloat(const std::string& key, float defaultValue) const {
  return HasData(key) ? GetFloat(key) : defaultValue;
}
void DataManagerImpl::SetFloat(const std::string& key, float value) {
  // 0.1f is stored as the double 0.1 and reads back through GetFloat as the same 0.1f.
  SetData(key, DataValue{FloatAsDouble(value)});
  SaveData();
}
std::string DataManagerImpl::GetString(const std::string& key) const { return DataToString(GetData(key)); }
std::string DataManagerImpl::GetString(const std::string& key, const std::string& defaultValue) const {
  return HasData(key) ? GetString(key) : defaultValue;
}
void DataManagerImpl::SetString(const std::string& key, const std::string& value) {
  SetData(key, DataValue{value});
  SaveData();
}

template <class T>
T DataManagerImpl::GetDataOfType(const std::string& key) const {
  // Going through JSON text applies the JSON library's conversions, not those of the typed
  // getters: a stored 2.7 gives 2 here but 3 from GetInt, and text asked for as a number throws
  // the library's own type error.
  const nlohmann::json j = nlohmann::json::parse(DataToJson(GetData(key)));
  // The JSON reader's cast would wrap a number round, or be undefined for a large real.
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    constexpr double low = static_cast<double>(std::numeric_limits<T>::min());  // a power of two, exact
    // For int a real must be at least -2147483648 and below 2147483648, so 2147483647.9 passes and
    // is cut to 2147483647. The upper bound is -low because the largest 64-bit value has no exact
    // double. Values that are not numbers pass and are left to the cast.
    const bool fits = j.is_number_integer() ? engine::HoldsWhole<T>(j)
                      : !j.is_number() || (j.get<double>() >= low && j.get<double>() < -low);
    if (!fits)
      throw DataManagerError(sizeof(T) > 4 ? "Value was either too large or too small for an Int64."
                                           : "Value was either too large or too small for an Int32.");
  }
  return j.get<T>();
}

// The template's body is in this source file, so other files can use only the types listed here; a
// further type needs its own line.
template int DataManagerImpl::GetDataOfType<int>(const std::string&) const;
template std::int64_t DataManagerImpl::GetDataOfType<std::int64_t>(const std::string&) const;
template float DataManagerImpl::GetDataOfType<float>(const std::string&) const;
template double DataManagerImpl::GetDataOfType<double>(const std::string&) const;
template bool DataManagerImpl::GetDataOfType<bool>(const std::string&) const;
template std::string DataManagerImpl::GetDataOfType<std::string>(const std::string&) const;

}  // namespace vorne
