#pragma once
// The kit's small persistent key-value store: one JSON object in a file of the data folder
// (data folder / [sub folder /] name ".data"), keys in the order they were first set. Set and
// Remove change memory only; Save writes the whole map (atomically: a temporary file renamed
// over the old one); the typed setters save at once. Reading an absent key without a default
// throws DataManagerError; typed reads convert between the kinds (reals round half to even).
//
// A file that is not a JSON object is set aside as "<file>.damaged", logged, and the store
// starts empty, so a damaged file never stops the kit from starting.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "services/IDataManager.h"

namespace vorne {

class DataManagerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DataManagerImpl final : public IDataManager {
 public:
  static constexpr const char* Extension = ".data";

  explicit DataManagerImpl(std::string fileName, std::string subFolder = "");

  int SubscribeOnDataSet(DataManagerSet listener) override;
  void UnsubscribeOnDataSet(int handle) override;
  bool HasData(const std::string& key) const override;
  const DataValue& GetData(const std::string& key) const override;
  void SetData(const std::string& key, DataValue data) override;
  void RemoveData(const std::string& key) override;
  // False (logged) when the file could not be written; the old file is then untouched.
  bool SaveData() override;
  void DeleteSave() override;
  int GetInt(const std::string& key) const override;
  int GetInt(const std::string& key, int defaultValue) const override;
  void SetInt(const std::string& key, int value) override;
  bool GetBool(const std::string& key) const override;
  bool GetBool(const std::string& key, bool defaultValue) const override;
  void SetBool(const std::string& key, bool value) override;
  float GetFloat(const std::string& key) const override;
  float GetFloat(const std::string& key, float defaultValue) const override;
  void SetFloat(const std::string& key, float value) override;
  std::string GetString(const std::string& key) const override;
  std::string GetString(const std::string& key, const std::string& defaultValue) const;
  void SetString(const std::string& key, const std::string& value);
  // The value's JSON text read back as T (int, std::int64_t, float, double, bool, std::string).
  template <class T>
  T GetDataOfType(const std::string& key) const;

  void LoadData();
  std::string FolderPath() const;
  std::string FilePath() const;
  const std::vector<std::string>& Keys() const { return order_; }

 private:
  std::string DumpJson() const;
  std::string _subFolder;
  std::string _fileName;
  std::map<std::string, DataValue> _datas;
  std::vector<std::string> order_;  // insertion order, as written
  std::map<int, DataManagerSet> listeners_;
  int nextListener_ = 1;
};

// Conversions of the typed reads, shared with the template above.
int DataToInt(const DataValue& v);
bool DataToBool(const DataValue& v);
float DataToFloat(const DataValue& v);
std::string DataToString(const DataValue& v);
std::string DataToJson(const DataValue& v);

}  // namespace vorne
