/*
 * Copies members of a JSON object into typed fields, checking the kind before converting, so a
 * wrong value is noted and the field keeps what it had. A reader holds its object by reference, so
 * the JSON must outlive it and the readers Child makes from it.
 */
#include "engine/JsonMembers.h"

#include <cmath>

#include "engine/JsonLimits.h"

namespace engine {

using nlohmann::json;

JsonMembers JsonMembers::Child(const std::string& name) const {
  // Static, because the returned reader keeps a reference to it.
  static const json empty = json::object();
  // Looked up by std::string, so that a name with a NUL inside is looked up whole.
  const auto it = o_.find(name);
  const json* v = it == o_.end() ? nullptr : &*it;
  if (v && !v->is_object()) Noted(name.c_str(), "an object");
  // The path grows with each level, so a note from a nested reader says "store.items.price".
  return JsonMembers(v && v->is_object() ? *v : empty, path_ + name + ".", note_);
}

const json* JsonMembers::Find(const char* name) const {
  // On a value that is not an object, find gives end, so every member counts as missing.
  const auto it = o_.find(name);
  return it == o_.end() ? nullptr : &*it;
}

void JsonMembers::Read(const char* name, bool& out) const {
  if (const json* v = Find(name)) {
    if (v->is_boolean()) out = v->get<bool>();
    else Noted(name, "true or false");
  }
}

void JsonMembers::Read(const char* name, std::string& out) const {
  if (const json* v = Find(name)) {
    if (v->is_string()) out = v->get<std::string>();
    else Noted(name, "a text");
  }
}

void JsonMembers::Read(const char* name, int& out) const {
  if (const json* v = Find(name)) {
    // Both 3000000000 and 3.0 are noted: the first is too large for an int, the second is stored
    // as a real.
    if (HoldsWhole<int>(*v)) out = v->get<int>();
    else Noted(name, "a whole number");
  }
}

void JsonMembers::Read(const char* name, std::optional<int>& out) const {
  if (const json* v = Find(name)) {
    if (v->is_null()) out.reset();
    else if (HoldsWhole<int>(*v)) out = v->get<int>();
    else Noted(name, "a whole number or null");
  }
}

void JsonMembers::Read(const char* name, std::optional<std::int64_t>& out) const {
  if (const json* v = Find(name)) {
    if (v->is_null()) out.reset();
    else if (HoldsWhole<std::int64_t>(*v)) out = v->get<std::int64_t>();
    else Noted(name, "a whole number or null");
  }
}

void JsonMembers::Read(const char* name, double& out) const {
  if (const json* v = Find(name)) {
    if (v->is_number() && std::isfinite(v->get<double>())) out = v->get<double>();
    else Noted(name, "a number");
  }
}

void JsonMembers::Read(const char* name, float& out) const {
  if (const json* v = Find(name)) {
    // Tested as a float: 1e39 is finite as a double but infinite here.
    if (v->is_number() && std::isfinite(v->get<float>())) out = v->get<float>();
    else Noted(name, "a number");
  }
}

}  // namespace engine
