#include "rest/RequestModels.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace ludo {
namespace {

using Json = nlohmann::ordered_json;

Json textOrNull(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

// Typed text may hold broken UTF-8; replace it rather than fail the request.
std::string write(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

std::string Register::toJson() const {
  Json json = Json::object();
  json["languageTypeId"] = languageTypeId;
  json["mn"] = textOrNull(mn);
  json["ty"] = ty;
  return write(json);
}

std::string RefferScreen::toJson() const {
  Json json = Json::object();
  json["mn"] = textOrNull(mn);
  json["nm"] = textOrNull(nm);
  json["rc"] = textOrNull(rc);
  json["tkn"] = textOrNull(tkn);
  json["ty"] = ty;
  return write(json);
}

std::string Otp::toJson() const {
  Json json = Json::object();
  json["mn"] = textOrNull(mn);
  json["otp"] = textOrNull(otp);
  json["tkn"] = textOrNull(tkn);
  json["ty"] = ty;
  return write(json);
}

int parseClientCode(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return (ec == std::errc() && ptr == end) ? value : 0;
}

}  // namespace ludo
