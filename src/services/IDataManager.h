#pragma once
// The kit's keyed data store as its users see it: values (whole numbers, reals, switches,
// texts) under string keys, an event when one is set, explicit saving, and typed reads with
// or without a default.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

namespace vorne {

// How a stored value is kept: numbers read back from the file are 64-bit integers or doubles.
using DataValue = std::variant<std::int64_t, double, bool, std::string>;
using DataManagerSet = std::function<void(const std::string& key, const DataValue& value)>;

class IDataManager {
 public:
  virtual ~IDataManager() = default;
  virtual int SubscribeOnDataSet(DataManagerSet listener) = 0;  // returns a handle
  virtual void UnsubscribeOnDataSet(int handle) = 0;
  virtual bool HasData(const std::string& key) const = 0;
  virtual const DataValue& GetData(const std::string& key) const = 0;
  virtual void SetData(const std::string& key, DataValue data) = 0;
  virtual void RemoveData(const std::string& key) = 0;
  virtual bool SaveData() = 0;
  virtual void DeleteSave() = 0;
  virtual int GetInt(const std::string& key) const = 0;
  virtual int GetInt(const std::string& key, int defaultValue) const = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual bool GetBool(const std::string& key) const = 0;
  virtual bool GetBool(const std::string& key, bool defaultValue) const = 0;
  virtual void SetBool(const std::string& key, bool value) = 0;
  virtual float GetFloat(const std::string& key) const = 0;
  virtual float GetFloat(const std::string& key, float defaultValue) const = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual std::string GetString(const std::string& key) const = 0;
};

}  // namespace vorne
