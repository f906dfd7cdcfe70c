// Field tables for the JSON models of the REST and account services, and the
// one writer and reader that walk them. Each model names its fields once:
//
//   template <class Self, class Field> static void fields(Self& self, Field&& field) {
//     field("count", self.count);
//     field("rows", self.rows, Rule::Required);
//   }
//
// The member's C++ type gives the JSON type: bool; int (an integer in the int
// range, a whole float counts); std::int64_t (a JSON integer); double (any
// number, written without a fraction when whole); std::string (text);
// std::optional<std::string> (text, written as null when absent); a model
// (an object); std::vector of texts or models (an array); std::map of text to
// model (an object of objects); TextPairs (an object of texts, in order).
// Used by the client's readers and writers and by the service's handlers.
// Depends on the standard library and nlohmann-json.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace ludo::protocol {

// How a field is written and read beyond what its type says; rules combine with |.
enum class Rule : unsigned {
  None = 0,
  Required = 1,       // the model can't be read without it
  AnyValue = 2,       // text that may arrive as any JSON value: other values are kept as their JSON text
  NullWhenEmpty = 4,  // empty text is written as null
  OmitWhenEmpty = 8,  // empty text or an empty list is not written at all
  Unread = 16,        // written for people reading logs; the reading side skips it
};
constexpr Rule operator|(Rule a, Rule b) { return Rule(unsigned(a) | unsigned(b)); }
constexpr bool has(Rule set, Rule rule) { return (unsigned(set) & unsigned(rule)) != 0; }

// An object of texts whose order matters (user-data pairs are written as given).
using TextPairs = std::vector<std::pair<std::string, std::string>>;

// How one side reads: how keys match the table's names, and what a field of
// the wrong type does. A required field of the wrong type always fails the read.
enum class KeyMatch { Exact, AnyCase };  // AnyCase: the last of two spellings wins
enum class WrongType { Refused, Ignored };
struct ReadRules {
  KeyMatch keys = KeyMatch::Exact;
  WrongType wrongType = WrongType::Refused;
};

// [SECTION] Writing

// The model as a JSON object. With nlohmann::ordered_json the fields keep the
// table's order; with nlohmann::json the keys come out sorted.
template <class Json, class Model>
[[nodiscard]] Json toJson(const Model& model);

// JSON text; invalid UTF-8 in a text is replaced rather than failing the write.
template <class Json>
[[nodiscard]] std::string jsonText(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A request body as the clients send it: the fields in table order.
template <class Model>
[[nodiscard]] std::string requestText(const Model& model) {
  return jsonText(toJson<nlohmann::ordered_json>(model));
}
// An answer as the service sends it: the keys sorted.
template <class Model>
[[nodiscard]] std::string answerText(const Model& model) {
  return jsonText(toJson<nlohmann::json>(model));
}

// [SECTION] Reading

// Parses `body`; nothing when it is not JSON or nests deeper than `maxDepth`
// (deep nesting is no answer of ours, and refusing it keeps recursion bounded).
template <class Json>
[[nodiscard]] std::optional<Json> parseJson(std::string_view body, int maxDepth);

// Reads `object` into `model` through its table; false when `object` is not an
// object, a required field is missing or any field breaks `rules`. Missing and
// null fields keep their defaults; unknown keys are ignored. `only`, when not
// empty, limits the read to those members of `model`.
template <class Json, class Model>
[[nodiscard]] bool fromJson(const Json& object, Model& model, ReadRules rules,
                            std::initializer_list<const void*> only = {});

// parseJson and fromJson in one: the model `body` holds, or nothing when it
// is not JSON, nests deeper than `maxDepth` or breaks `rules`.
template <class Json, class Model>
[[nodiscard]] std::optional<Model> readModel(std::string_view body, int maxDepth, ReadRules rules);

// [SECTION] Implementation
namespace detail {

template <class T>
concept HasFields = requires(T& model) {
  T::fields(model, [](std::string_view, auto&, Rule = Rule::None) {});
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class T>
struct IsMap<std::map<std::string, T>> : std::true_type {};

template <class Json, class T>
Json writeValue(const T& value) {
  if constexpr (std::is_same_v<T, double>) {
    // Whole amounts go out as integers, as the service has always written coins.
    constexpr double kExact = 9007199254740992.0;  // 2^53
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) <= kExact)
      return Json(static_cast<std::int64_t>(value));
    return Json(value);
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    return value ? Json(*value) : Json(nullptr);
  } else if constexpr (std::is_same_v<T, TextPairs>) {
    Json object = Json::object();
    for (const auto& [key, text] : value) object[key] = text;
    return object;
  } else if constexpr (HasFields<T>) {
    return toJson<Json>(value);
  } else if constexpr (IsVector<T>::value) {
    Json array = Json::array();
    for (const auto& element : value) array.push_back(writeValue<Json>(element));
    return array;
  } else if constexpr (IsMap<T>::value) {
    Json object = Json::object();
    for (const auto& [key, element] : value) object[key] = writeValue<Json>(element);
    return object;
  } else {
    return Json(value);
  }
}

template <class T>
bool isEmpty(const T& value) {
  if constexpr (std::is_same_v<T, std::string> || IsVector<T>::value)
    return value.empty();
  else
    return false;
}

inline bool sameKeyAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

template <class Json>
const Json* findKey(const Json& object, std::string_view name, KeyMatch keys) {
  if (keys == KeyMatch::Exact) {
    auto found = object.find(std::string(name));
    return found == object.end() ? nullptr : &*found;
  }
  const Json* found = nullptr;
  for (const auto& [key, value] : object.items())
    if (sameKeyAnyCase(key, name)) found = &value;
  return found;
}

template <class Json>
std::optional<int> toInt(const Json& value) {
  constexpr auto lo = std::numeric_limits<int>::min();
  constexpr auto hi = std::numeric_limits<int>::max();
  if (value.is_number_unsigned()) {
    auto v = value.template get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(hi)) return std::nullopt;
    return static_cast<int>(v);
  }
  if (value.is_number_integer()) {
    auto v = value.template get<std::int64_t>();
    if (v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
  }
  if (value.is_number_float()) {
    double v = value.template get<double>();
    if (!std::isfinite(v) || v != std::floor(v) || v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
  }
  return std::nullopt;
}

// Reads one present, non-null value; false when it has the wrong type.
template <class Json, class T>
bool readValue(const Json& value, T& out, Rule rule, ReadRules rules) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) return false;
    out = value.template get<bool>();
  } else if constexpr (std::is_same_v<T, int>) {
    auto v = toInt(value);
    if (!v) return false;
    out = *v;
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    if (!value.is_number_integer()) return false;
    // Above INT64_MAX the number is stored unsigned and would wrap negative.
    if (value.is_number_unsigned() &&
        value.template get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return false;
    out = value.template get<std::int64_t>();
  } else if constexpr (std::is_same_v<T, double>) {
    if (!value.is_number()) return false;
    out = value.template get<double>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (value.is_string())
      out = value.template get<std::string>();
    else if (has(rule, Rule::AnyValue))
      out = jsonText(value);
    else
      return false;
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    if (!value.is_string()) return false;
    out = value.template get<std::string>();
  } else if constexpr (std::is_same_v<T, TextPairs>) {
    if (!value.is_object()) return false;
    for (const auto& [key, text] : value.items()) {
      if (!text.is_string()) return false;
      out.emplace_back(key, text.template get<std::string>());
    }
  } else if constexpr (HasFields<T>) {
    return fromJson(value, out, rules);
  } else if constexpr (IsVector<T>::value) {
    if (!value.is_array()) return false;
    for (const auto& element : value) {
      typename T::value_type item{};
      if (!readValue(element, item, Rule::None, rules)) return false;
      out.push_back(std::move(item));
    }
  } else if constexpr (IsMap<T>::value) {
    if (!value.is_object()) return false;
    for (const auto& [key, element] : value.items()) {
      typename T::mapped_type item{};
      if (!readValue(element, item, Rule::None, rules)) return false;
      out[key] = std::move(item);
    }
  } else {
    static_assert(sizeof(T) == 0, "this member type has no JSON form; see the list at the top of JsonModel.h");
  }
  return true;
}

}  // namespace detail

template <class Json, class Model>
Json toJson(const Model& model) {
  Json object = Json::object();
  Model::fields(model, [&](std::string_view name, const auto& member, Rule rule = Rule::None) {
    if (has(rule, Rule::OmitWhenEmpty) && detail::isEmpty(member)) return;
    if (has(rule, Rule::NullWhenEmpty) && detail::isEmpty(member))
      object[std::string(name)] = nullptr;
    else
      object[std::string(name)] = detail::writeValue<Json>(member);
  });
  return object;
}

template <class Json>
std::optional<Json> parseJson(std::string_view body, int maxDepth) {
  bool tooDeep = false;
  typename Json::parser_callback_t watchDepth = [&tooDeep, maxDepth](int depth, typename Json::parse_event_t, Json&) {
    if (depth > maxDepth) tooDeep = true;
    return !tooDeep;
  };
  Json json = Json::parse(body.begin(), body.end(), watchDepth, /*allow_exceptions=*/false);
  if (tooDeep || json.is_discarded()) return std::nullopt;
  return json;
}

template <class Json, class Model>
std::optional<Model> readModel(std::string_view body, int maxDepth, ReadRules rules) {
  auto json = parseJson<Json>(body, maxDepth);
  Model model;
  if (!json || !fromJson(*json, model, rules)) return std::nullopt;
  return model;
}

template <class Json, class Model>
bool fromJson(const Json& object, Model& model, ReadRules rules, std::initializer_list<const void*> only) {
  if (!object.is_object()) return false;
  bool ok = true;
  Model::fields(model, [&](std::string_view name, auto& member, Rule rule = Rule::None) {
    if (!ok || has(rule, Rule::Unread)) return;
    if (only.size() != 0) {
      bool wanted = false;
      for (const void* address : only) wanted = wanted || address == static_cast<const void*>(&member);
      if (!wanted) return;
    }
    const bool required = has(rule, Rule::Required);
    const Json* value = detail::findKey(object, name, rules.keys);
    if (value == nullptr || value->is_null()) {
      if (required) ok = false;
      return;
    }
    std::remove_reference_t<decltype(member)> read{};
    if (detail::readValue(*value, read, rule, rules))
      member = std::move(read);
    else if (required || rules.wrongType == WrongType::Refused)
      ok = false;
  });
  return ok;
}

}  // namespace ludo::protocol
