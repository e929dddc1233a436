#pragma once
// Where a component writes its working state for the driver and the debug tools, one named
// field at a time. Kept free of any JSON header so that components stay cheap to compile.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Fields {
 public:
  virtual ~Fields() = default;
  virtual void Add(std::string_view name, bool v) = 0;
  virtual void Add(std::string_view name, std::int64_t v) = 0;
  virtual void Add(std::string_view name, double v) = 0;
  virtual void Add(std::string_view name, std::string_view v) = 0;
  virtual void Add(std::string_view name, const std::vector<double>& v) = 0;
  virtual void Add(std::string_view name, const std::vector<std::string>& v) = 0;
  // A value that is already JSON text (a record, a nested object).
  virtual void AddJson(std::string_view name, std::string_view json) = 0;

  // Every other integer type, whichever of them std::int64_t and std::size_t are here.
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, std::int64_t>)
  void Add(std::string_view name, T v) {
    Add(name, static_cast<std::int64_t>(v));
  }
  void Add(std::string_view name, float v) { Add(name, static_cast<double>(v)); }
  void Add(std::string_view name, const char* v) { Add(name, std::string_view(v)); }
  void Add(std::string_view name, const std::string& v) { Add(name, std::string_view(v)); }
  void Add(std::string_view name, Vector2 v) { Add(name, std::vector<double>{v.x, v.y}); }
  void Add(std::string_view name, Vector3 v) { Add(name, std::vector<double>{v.x, v.y, v.z}); }
  void Add(std::string_view name, Color c) { Add(name, std::vector<double>{c.r, c.g, c.b, c.a}); }
  void Add(std::string_view name, Rect r) { Add(name, std::vector<double>{r.x, r.y, r.width, r.height}); }
  void Add(std::string_view name, const std::vector<int>& v) {
    std::vector<double> d(v.begin(), v.end());
    Add(name, d);
  }
  void Add(std::string_view name, const std::vector<float>& v) {
    std::vector<double> d(v.begin(), v.end());
    Add(name, d);
  }
  void Add(std::string_view name, const std::vector<bool>& v) {
    std::vector<double> d;
    for (bool b : v) d.push_back(b ? 1 : 0);
    Add(name, d);
  }
};

}  // namespace engine
