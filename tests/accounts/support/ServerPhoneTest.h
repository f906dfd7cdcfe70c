// Base fixture of the client tests that talk to a real ludo-server: one server
// process and one phone per test, skipped when the server binary is not built.
// Used by tests/accounts and tests/rest. Depends on ClientDevice and LudoServerProcess.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/accounts/support/ClientDevice.h"
#include "tests/platform/http/support/LudoServerProcess.h"

namespace ludo::testing {

class ServerPhoneTest : public ::testing::Test {
 protected:
  // A fixture that adds to these calls this first, and goes on only when `phone` is set.
  void SetUp() override;
  void TearDown() override;

  // The code of the newest one-time password the server "texted"; empty when none.
  [[nodiscard]] std::string lastOtp() const;

  std::unique_ptr<LudoServerProcess> server;
  std::unique_ptr<ClientDevice> phone;
};

}  // namespace ludo::testing
