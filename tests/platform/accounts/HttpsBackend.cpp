#include "tests/platform/accounts/AccountBackendUnderTest.h"

namespace ludo::testing {

std::unique_ptr<AccountBackendUnderTest> makeHttpsBackend(std::string& whyNot) {
  whyNot = "ludo-server is not built in this tree yet";
  return nullptr;
}

}  // namespace ludo::testing
