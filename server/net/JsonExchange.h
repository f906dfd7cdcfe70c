// JSON over HTTP for the service's handlers (REST, accounts, social): answers
// written from a model or a JSON value, and request bodies read into a model
// through its field table, as the service reads every request. Depends on
// HttpExchange.h and protocol/JsonModel.h.
#pragma once

#include <initializer_list>
#include <string>

#include "protocol/JsonModel.h"
#include "server/net/HttpExchange.h"

namespace ludo::server {

// An answer with a JSON body. Invalid UTF-8 in stored text is replaced, so it
// can never make an answer impossible to write.
inline HttpResponse jsonAnswer(int status, const nlohmann::json& body) {
  HttpResponse response;
  response.status = status;
  response.body = protocol::jsonText(body);
  return response;
}

// An answer whose body is `model`, written through its field table.
template <class Model>
HttpResponse modelAnswer(int status, const Model& model) {
  return jsonAnswer(status, protocol::toJson<nlohmann::json>(model));
}

// Reads `request` from a parsed body: names match exactly, a missing or null
// field stays empty, and a field of the wrong type refuses the request (false).
// `only`, when not empty, reads just those members of `request`.
template <class Request>
[[nodiscard]] bool readRequest(const nlohmann::json& body, Request& request,
                               std::initializer_list<const void*> only = {}) {
  return protocol::fromJson(body, request, {protocol::KeyMatch::Exact, protocol::WrongType::Refused}, only);
}

}  // namespace ludo::server
