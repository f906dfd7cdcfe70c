// Feeds arbitrary requests to the REST service: it must answer every one with
// a status and a body, and never break the balance-ledger rule.
#include <cstdlib>

#include "fuzz/backend/FuzzBackend.h"
#include "server/rest/RestService.h"
#include "server/store/Store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace ludo::server;
  auto& services = fuzzing::backend();
  const HttpResponse response = services.rest().handle(fuzzing::requestFrom(data, size));
  if (response.status < 200 || response.status > 599) std::abort();
  std::vector<BalanceAudit> mismatches;
  if (services.store().transact(TxKind::Read,
                                [&](StoreTx& tx) {
                                  mismatches = tx.auditBalances();
                                  return true;
                                }) != TxOutcome::Committed ||
      !mismatches.empty())
    std::abort();
  return 0;
}
