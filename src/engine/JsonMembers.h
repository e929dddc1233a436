#pragma once
// Reads the members of one JSON object from outside (a knobs file, a remote table) into typed
// fields by name. A missing member leaves its field as it was; a member of the wrong kind does
// too, and is noted ("path.name should be a number") for the reader's log. The readers of each
// file extend it with their own kinds (enumerations by name, lists of records).
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine {

class JsonMembers {
 public:
  using Note = std::function<void(const std::string&)>;

  // `path` prefixes the member names in notes ("store." for the members of "store").
  JsonMembers(const nlohmann::json& object, std::string path, Note note)
      : o_(object), path_(std::move(path)), note_(std::move(note)) {}

  // A member object; an empty one (noted when of the wrong kind) otherwise.
  JsonMembers Child(const std::string& name) const;
  bool Has(const char* name) const { return Find(name) != nullptr; }

  void Read(const char* name, bool& out) const;
  void Read(const char* name, std::string& out) const;
  // Whole numbers the field holds; one beyond its range is noted, not wrapped round.
  void Read(const char* name, int& out) const;
  void Read(const char* name, std::optional<int>& out) const;  // null clears it
  void Read(const char* name, std::optional<std::int64_t>& out) const;
  // Finite reals (a float beyond its range is noted).
  void Read(const char* name, double& out) const;
  void Read(const char* name, float& out) const;

  const nlohmann::json* Find(const char* name) const;
  void Noted(const char* name, const std::string& want) const { note_(path_ + name + " should be " + want); }
  const std::string& path() const { return path_; }
  const Note& note() const { return note_; }

 private:
  const nlohmann::json& o_;
  std::string path_;
  Note note_;
};

}  // namespace engine
