#include "rest/AnswerModels.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace ludo {
namespace {

using Json = nlohmann::ordered_json;

// Deeper answers are not ones our backend sends; refusing them keeps the
// recursive parts of the JSON library (writing "any" fields back) bounded.
constexpr int kMaxDepth = 32;

std::optional<Json> parseAnswer(std::string_view body) {
  bool tooDeep = false;
  Json::parser_callback_t watchDepth = [&tooDeep](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxDepth) tooDeep = true;
    return !tooDeep;
  };
  Json json = Json::parse(body.begin(), body.end(), watchDepth, /*allow_exceptions=*/false);
  if (tooDeep || json.is_discarded()) return std::nullopt;
  return json;
}

bool sameKey(std::string_view a, std::string_view b) {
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

std::optional<int> jsonToInt(const Json& value) {
  constexpr auto lo = std::numeric_limits<int>::min();
  constexpr auto hi = std::numeric_limits<int>::max();
  if (value.is_number_unsigned()) {
    auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(hi)) return std::nullopt;
    return static_cast<int>(v);
  }
  if (value.is_number_integer()) {
    auto v = value.get<std::int64_t>();
    if (v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
  }
  if (value.is_number_float()) {
    double v = value.get<double>();
    if (!std::isfinite(v) || v != std::floor(v) || v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
  }
  return std::nullopt;
}

// Reads the fields of one JSON object; any field of the wrong type marks the
// whole object unreadable.
class Fields {
 public:
  explicit Fields(const Json& object) : object_(object), ok_(object.is_object()) {}

  [[nodiscard]] bool ok() const { return ok_; }
  void fail() { ok_ = false; }

  const Json* find(std::string_view name) const {
    if (!ok_) return nullptr;
    const Json* found = nullptr;
    for (const auto& [key, value] : object_.items())
      if (sameKey(key, name)) found = &value;
    return found;
  }

  void integer(std::string_view name, int& out) {
    const Json* v = find(name);
    if (!v || v->is_null()) return;
    if (auto i = jsonToInt(*v))
      out = *i;
    else
      ok_ = false;
  }
  void number(std::string_view name, double& out) {
    const Json* v = find(name);
    if (!v || v->is_null()) return;
    if (v->is_number())
      out = v->get<double>();
    else
      ok_ = false;
  }
  void boolean(std::string_view name, bool& out) {
    const Json* v = find(name);
    if (!v || v->is_null()) return;
    if (v->is_boolean())
      out = v->get<bool>();
    else
      ok_ = false;
  }
  void text(std::string_view name, std::string& out) {
    const Json* v = find(name);
    if (!v || v->is_null()) return;
    if (v->is_string())
      out = v->get<std::string>();
    else
      ok_ = false;
  }
  // A field that may hold any value: text as it is, anything else as JSON text.
  void any(std::string_view name, std::string& out) {
    const Json* v = find(name);
    if (!v || v->is_null()) return;
    out = v->is_string() ? v->get<std::string>() : v->dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  // A required nested object: missing or null can't be read.
  const Json* object(std::string_view name) {
    const Json* v = find(name);
    if (!v || !v->is_object()) ok_ = false;
    return ok_ ? v : nullptr;
  }
  // The required `result_push` list, each element an object read by `readRow`.
  template <class Row, class ReadRow>
  void rows(std::string_view name, std::vector<Row>& out, ReadRow readRow) {
    const Json* v = find(name);
    if (!v || !v->is_array()) {
      ok_ = false;
      return;
    }
    for (const auto& element : *v) {
      Fields row(element);
      Row value;
      readRow(row, value);
      if (!row.ok()) {
        ok_ = false;
        return;
      }
      out.push_back(std::move(value));
    }
  }

 private:
  const Json& object_;
  bool ok_;
};

template <class Model, class ReadModel>
std::optional<Model> readModel(std::string_view body, ReadModel readTop) {
  auto json = parseAnswer(body);
  if (!json) return std::nullopt;
  Fields top(*json);
  Model model;
  readTop(top, model);
  if (!top.ok()) return std::nullopt;
  return model;
}

template <class List, class Row, class ReadRow>
std::optional<List> readList(std::string_view body, ReadRow readRow) {
  return readModel<List>(body,
                         [&](Fields& top, List& list) { top.rows<Row>("result_push", list.result_push, readRow); });
}

}  // namespace

// [SECTION] Auth API answers

std::optional<Sinup> readSinup(std::string_view body) {
  return readModel<Sinup>(body, [](Fields& top, Sinup& m) {
    top.integer("rs", m.rs);
    const Json* res = top.object("res");
    if (!res) return;
    Fields f(*res);
    f.any("tkn", m.res.tkn);
    f.text("nm", m.res.nm);
    f.any("img", m.res.img);
    f.text("uk", m.res.uk);
    f.any("token_type", m.res.token_type);
    f.any("refresh_token", m.res.refresh_token);
    f.boolean("isprofileactivated", m.res.isprofileactivated);
    if (!f.ok()) top.fail();
  });
}

std::optional<ResData> readResData(std::string_view body) {
  return readModel<ResData>(body, [](Fields& top, ResData& m) {
    const Json* res = top.object("res");
    if (!res) return;
    Fields f(*res);
    f.text("tkn", m.res.tkn);
    f.text("token_type", m.res.token_type);
    f.text("refresh_token", m.res.refresh_token);
    if (!f.ok()) top.fail();
  });
}

// [SECTION] Game API list answers

std::optional<Bet> readBet(std::string_view body) {
  return readList<Bet, BetData>(body, [](Fields& f, BetData& r) {
    f.integer("id", r.id);
    f.text("bettingtype", r.bettingtype);
    f.number("bettingvalue", r.bettingvalue);
    f.number("winningamount", r.winningamount);
  });
}

std::optional<Deduct> readDeduct(std::string_view body) {
  return readList<Deduct, CoinDeduct>(body, [](Fields& f, CoinDeduct& r) {
    f.number("current_coin_balance", r.current_coin_balance);
    f.text("status", r.status);
    f.text("message", r.message);
    f.text("name", r.name);
    f.text("name2", r.name2);
    f.text("name3", r.name3);
  });
}

std::optional<Info> readInfo(std::string_view body) {
  return readList<Info, PlayerInfo>(body, [](Fields& f, PlayerInfo& r) {
    f.text("name", r.name);
    f.number("coins", r.coins);
    f.number("winammont", r.winammont);
    f.number("totalearning", r.totalearning);
    f.number("bonusamount", r.bonusamount);
    f.integer("two_player_count", r.two_player_count);
    f.text("refcode", r.refcode);
    f.integer("four_player_count", r.four_player_count);
    f.integer("game_played_count", r.game_played_count);
    f.text("status", r.status);
  });
}

std::optional<UpdateData> readUpdateData(std::string_view body) {
  return readList<UpdateData, StatsUpdate>(body, [](Fields& f, StatsUpdate& r) {
    f.number("coins", r.coins);
    f.number("winammont", r.winammont);
    f.number("bonusamount", r.bonusamount);
    f.integer("two_player_count", r.two_player_count);
    f.integer("four_player_count", r.four_player_count);
    f.integer("game_played_count", r.game_played_count);
    f.text("status", r.status);
  });
}

std::optional<AppVersion> readAppVersion(std::string_view body) {
  return readList<AppVersion, Version>(body, [](Fields& f, Version& r) {
    f.integer("id", r.id);
    f.text("minversion", r.minversion);
    f.text("maxversion", r.maxversion);
    f.text("status", r.status);
  });
}

std::optional<SpinWheelData> readSpinWheelData(std::string_view body) {
  return readList<SpinWheelData, WheelData>(body, [](Fields& f, WheelData& r) {
    f.integer("remainingLife", r.remainingLife);
    f.integer("nextLifeinsec", r.nextLifeinsec);
    f.integer("canAddLife", r.canAddLife);
    f.text("lastPlayed", r.lastPlayed);
    f.number("current_coin_balance", r.current_coin_balance);
    f.text("status", r.status);
  });
}

// [SECTION] Numbers

std::string numberText(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    return std::string(buffer, end);
  }
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

std::optional<int> parseInt(std::string_view text) {
  int value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;  // from_chars refuses a plus sign
  if (begin == end) return std::nullopt;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<int> numberToInt(double value) { return parseInt(numberText(value)); }

}  // namespace ludo
