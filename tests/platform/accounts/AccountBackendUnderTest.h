// What the account-client contract tests need from a backend: fresh clients
// (one per simulated device, all on the test's queue), social access tokens
// for the provider's test users and the folder its mail goes to. Implemented
// in-process (the service object) and over HTTPS (a real ludo-server on loopback).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/MainThreadQueue.h"
#include "platform/accounts/AccountClient.h"

namespace ludo::testing {

class AccountBackendUnderTest {
 public:
  virtual ~AccountBackendUnderTest() = default;
  virtual std::unique_ptr<platform::AccountClient> newClient() = 0;
  virtual std::string socialAccessToken(const std::string& socialUserId) = 0;
  // The folder the backend writes its mail into.
  virtual std::filesystem::path outbox() const = 0;
  engine::MainThreadQueue queue;
};

// Social test users every backend under test knows.
inline constexpr const char* kSocialUserA = "1001";
inline constexpr const char* kSocialUserB = "1002";
inline constexpr const char* kTitleId = "4C7E2";

std::unique_ptr<AccountBackendUnderTest> makeInProcessBackend();
// Null when the ludo-server binary is not built or does not serve; the test is skipped then.
std::unique_ptr<AccountBackendUnderTest> makeHttpsBackend(std::string& whyNot);

}  // namespace ludo::testing
