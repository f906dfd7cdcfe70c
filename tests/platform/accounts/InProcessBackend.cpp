/*
 * Builds a complete account backend inside the test process: a SQLite store, a social provider
 * with two test users, a mail outbox and the service on top of them. All clients it hands out talk
 * to that one service and share the base class's queue, so several simulated devices see the same
 * accounts. What it writes goes into one fresh temporary folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "server/accounts/AccountService.h"
#include "server/config/BackendConfig.h"
#include "server/inprocess/InProcessAccountClient.h"
#include "server/secrets/MailOutbox.h"
#include "server/social/SocialProvider.h"
#include "server/store/SqliteStore.h"
#include "tests/platform/accounts/AccountBackendUnderTest.h"

namespace ludo::testing {
namespace {

class InProcessBackend final : public AccountBackendUnderTest {
 public:
  InProcessBackend() {
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X
    // characters.
    char pattern[] = "/tmp/ludo-accounts-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    config_.titleId = kTitleId;
    config_.socialUsers = {{kSocialUserA, "Asha", "pw", {kSocialUserB}, {}},
                           {kSocialUserB, "Ben", "pw", {kSocialUserA}, {}}};
    std::string error;
    store_ = server::SqliteStore::open((dir_ / "accounts.db").string(), server::Durability::Normal, error);
    EXPECT_TRUE(store_) << error;
    social_ = std::make_unique<server::SocialProvider>(config_.socialUsers);
    outbox_ = std::make_unique<server::MailOutbox>(dir_ / "outbox");
    // The realtime token is a plain readable string and the clock stands still, so results don't
    // depend on when a test runs.
    service_ = std::make_unique<server::AccountService>(
        *store_, *social_, config_,
        [](const std::string& account, const std::string& app) { return "rt:" + account + ":" + app; },
        [] { return std::int64_t{1'767'000'000'000}; });
    service_->setOutbox(outbox_.get());
  }
  ~InProcessBackend() override {
    // The service was built on the store, so it goes first; the store is closed before its
    // database file is deleted.
    service_.reset();
    store_.reset();
    // Takes the error instead of an exception, which must not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::unique_ptr<platform::AccountClient> newClient() override {
    return std::make_unique<server::InProcessAccountClient>(*service_, queue, kTitleId);
  }
  std::string socialAccessToken(const std::string& socialUserId) override {
    return social_->loginTestUser(socialUserId).value_or("");
  }
  std::filesystem::path outbox() const override { return dir_ / "outbox"; }

 private:
  std::filesystem::path dir_;
  server::BackendConfig config_;
  std::unique_ptr<server::SqliteStore> store_;
  std::unique_ptr<server::SocialProvider> social_;
  std::unique_ptr<server::MailOutbox> outbox_;
  std::unique_ptr<server::AccountService> service_;
};

}  // namespace

std::unique_ptr<AccountBackendUnderTest> makeInProcessBackend() { return std::make_unique<InProcessBackend>(); }

}  // namespace ludo::testing
