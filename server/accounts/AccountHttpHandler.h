// The account backend over HTTP: "POST /account/<call>" with JSON bodies,
// mapped onto AccountService (the wire format is in server/README.md). Blocking;
// serve it through onWorkerPool. Depends on AccountService and
// protocol/AccountModels.h.
#pragma once

#include "server/accounts/AccountService.h"
#include "server/net/HttpExchange.h"

namespace ludo::server {

class AccountHttpHandler {
 public:
  explicit AccountHttpHandler(AccountService& service);

  // Answers one request whose target starts with "/account/". Never throws.
  HttpResponse handle(const HttpRequest& request);

 private:
  AccountService& service_;
};

}  // namespace ludo::server
