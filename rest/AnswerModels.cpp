#include "rest/AnswerModels.h"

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

}  // namespace ludo
