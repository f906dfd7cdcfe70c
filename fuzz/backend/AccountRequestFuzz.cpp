// Feeds arbitrary requests to the account backend's HTTP front and the
// e-mail check: every request gets an answer, nothing throws.
#include <cstdlib>

#include "fuzz/backend/FuzzBackend.h"
#include "protocol/EmailCheck.h"
#include "server/accounts/AccountHttpHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace ludo::server;
  using ludo::protocol::isValidEmail;
  static AccountHttpHandler handler(fuzzing::backend().accounts());
  const HttpRequest request = fuzzing::requestFrom(data, size);
  (void)isValidEmail(request.body);
  const HttpResponse response = handler.handle(request);
  if (response.status < 200 || response.status > 599 || response.body.empty()) std::abort();
  return 0;
}
