// The store contract on a private PostgreSQL server (one per test process,
// a fresh database per test), skipped with the reason when PostgreSQL's
// server programs are missing.
#include <pqxx/pqxx>

#include "server/store/PostgresStore.h"
#include "tests/server/store/PostgresServer.h"
#include "tests/server/store/StoreContract.h"

namespace ludo::server::testing {
namespace {

class PostgresBackend final : public StoreBackend {
 public:
  explicit PostgresBackend(std::string url) : url_(std::move(url)) {}
  std::unique_ptr<Store> open(std::string& error) override { return PostgresStore::open(url_, error); }
  void exec(const std::string& sql) override {
    pqxx::connection connection(url_);
    pqxx::nontransaction(connection).exec(sql);
  }
  std::int64_t queryInt(const std::string& sql) override {
    pqxx::connection connection(url_);
    return pqxx::nontransaction(connection).exec1(sql)[0].as<std::int64_t>();
  }
  int schemaVersion() override { return static_cast<int>(queryInt("SELECT version FROM schema_version")); }
  void pretendNewerSchema() override { exec("UPDATE schema_version SET version = 99"); }

 private:
  std::string url_;
};

std::unique_ptr<StoreBackend> makePostgres(std::string& why) {
  PostgresServer* server = PostgresServer::shared(why);
  if (server == nullptr) return nullptr;
  return std::make_unique<PostgresBackend>(server->createDatabase());
}

INSTANTIATE_TEST_SUITE_P(Postgres, StoreContract, ::testing::Values(StoreBackendKind{"Postgres", makePostgres}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ludo::server::testing
