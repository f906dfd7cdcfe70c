#include "rest/AnswerModels.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace ludo {
namespace {

using Json = nlohmann::ordered_json;

// Deeper answers are not ones our backend sends; refusing them keeps the
// recursive parts of the JSON library (writing "any" fields back) bounded.
constexpr int kMaxDepth = 32;

// Any letter case, and a field of the wrong type makes the answer unreadable.
constexpr protocol::ReadRules kAnswerRules{protocol::KeyMatch::AnyCase, protocol::WrongType::Refused};

template <class Model>
std::optional<Model> readAnswer(std::string_view body) {
  return protocol::readModel<Json, Model>(body, kMaxDepth, kAnswerRules);
}

}  // namespace

// [SECTION] Readers

std::optional<Sinup> readSinup(std::string_view body) { return readAnswer<Sinup>(body); }
std::optional<ResData> readResData(std::string_view body) { return readAnswer<ResData>(body); }
std::optional<Bet> readBet(std::string_view body) { return readAnswer<Bet>(body); }
std::optional<Deduct> readDeduct(std::string_view body) { return readAnswer<Deduct>(body); }
std::optional<Info> readInfo(std::string_view body) { return readAnswer<Info>(body); }
std::optional<UpdateData> readUpdateData(std::string_view body) { return readAnswer<UpdateData>(body); }
std::optional<AppVersion> readAppVersion(std::string_view body) { return readAnswer<AppVersion>(body); }
std::optional<SpinWheelData> readSpinWheelData(std::string_view body) { return readAnswer<SpinWheelData>(body); }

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
