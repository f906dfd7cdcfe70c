// The local social provider over HTTP, under "/social/": a login that hands
// out access tokens, the graph reads the game makes ("me?fields=name", the
// profile picture, friends, invitable friends), app requests, link shares and
// generated profile pictures. Blocking only on its own mutex; depends on
// SocialProvider, nlohmann-json and libpng.
#pragma once

#include <string>

#include "server/net/HttpExchange.h"
#include "server/social/SocialProvider.h"

namespace ludo::server {

class SocialHttpHandler {
 public:
  // Picture addresses point back at this server: `scheme` ("https" or
  // "http") and the Host the request came to.
  SocialHttpHandler(SocialProvider& provider, std::string scheme);

  HttpResponse handle(const HttpRequest& request);

 private:
  HttpResponse graph(const SocialIdentity& me, const std::string& path, const std::string& fields,
                     const std::string& baseUrl);

  SocialProvider& provider_;
  std::string scheme_;
};

}  // namespace ludo::server
