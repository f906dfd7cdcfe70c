/*
 * Reduces the server URL to its scheme and host, then builds the clients from that one origin:
 * HTTP first, since the account client is constructed on it, then rooms and chat on the matching
 * WebSocket scheme, and last the REST base addresses. A URL that yields no origin stops the
 * install before a service is touched.
 */
#include "app/OnlineServices.h"

#include "core/StaticStrings.h"
#include "core/StaticUrlScript.h"
#include "engine/Device.h"
#include "platform/accounts/HttpAccountClient.h"
#include "platform/http/HttpClient.h"
#include "platform/rooms/NetworkChatClient.h"
#include "platform/rooms/NetworkRoomClient.h"
#include "platform/services/Services.h"

namespace ludo {

std::optional<std::string> OnlineServices::originOf(const std::string& url) {
  for (const std::string scheme : {"http://", "https://"}) {
    if (url.rfind(scheme, 0) != 0) continue;
    const size_t hostEnd = url.find('/', scheme.size());
    std::string origin = url.substr(0, hostEnd);
    if (origin.size() == scheme.size()) return std::nullopt;
    return origin;
  }
  return std::nullopt;
}

bool OnlineServices::install(engine::Device& device, const std::string& url, const std::string& caFile,
                             std::string& error) {
  const auto origin = originOf(url);
  if (!origin) {
    error = "--server needs an address like http://127.0.0.1:8080 or https://host:8443, not \"" + url + "\"";
    return false;
  }
  const bool secure = origin->rfind("https://", 0) == 0;
  const std::string socketOrigin = (secure ? "wss://" : "ws://") + origin->substr(secure ? 8 : 7);

  auto& services = device.services();
  platform::HttpClientOptions http;
  http.caFile = caFile;
  auto& httpClient = services.http.emplace<platform::HttpClient>(device.mainThread(), http);
  services.accounts.emplace<platform::HttpAccountClient>(httpClient, *origin + "/account/",
                                                         StaticStrings::PlayFabTitleID);
  services.room.emplace<platform::NetworkRoomClient>(
      device.mainThread(), platform::NetworkClientOptions{socketOrigin + "/realtime", caFile});
  services.chat.emplace<platform::NetworkChatClient>(device.mainThread(),
                                                     platform::NetworkClientOptions{socketOrigin + "/chat", caFile});
  // The server answers the game API and the auth API under one /api/ prefix.
  StaticUrlScript::base_URL = *origin + "/api/";
  StaticUrlScript::base_URL2 = *origin + "/api/";
  return true;
}

}  // namespace ludo
