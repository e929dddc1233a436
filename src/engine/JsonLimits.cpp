#include "engine/JsonLimits.h"

namespace engine {
namespace {

template <class Json>
std::optional<Json> Parse(std::string_view text, std::string* why, const JsonLimits& limits) {
  auto refuse = [&](std::string reason) -> std::optional<Json> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (text.size() > limits.maxBytes)
    return refuse("the text is " + std::to_string(text.size()) + " bytes, more than the " +
                  std::to_string(limits.maxBytes) + " allowed");
  // The parser keeps its own stack on the heap and tells each container's depth as it opens;
  // whatever lies deeper is dropped at once, so no deep document is ever built.
  bool tooDeep = false;
  const auto guard = [&](int depth, nlohmann::json::parse_event_t event, Json&) {
    const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                       event == nlohmann::json::parse_event_t::array_start;
    if (opens && depth >= limits.maxDepth) tooDeep = true;
    return !tooDeep;
  };
  Json doc = Json::parse(text.begin(), text.end(), guard, /*allow_exceptions=*/false);
  if (tooDeep)
    return refuse("containers are nested more than " + std::to_string(limits.maxDepth) + " deep");
  if (doc.is_discarded()) return refuse("not valid JSON");
  return doc;
}

}  // namespace

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* why, const JsonLimits& limits) {
  return Parse<nlohmann::json>(text, why, limits);
}

std::optional<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, std::string* why,
                                                       const JsonLimits& limits) {
  return Parse<nlohmann::ordered_json>(text, why, limits);
}

}  // namespace engine
