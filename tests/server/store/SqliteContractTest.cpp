// The store contract on real SQLite files, and what only the SQLite backend
// promises: a private file, and the choice of store by its location.
#include <sys/stat.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "server/store/OpenStore.h"
#include "tests/server/rest/BackendHarness.h"
#include "tests/server/store/StoreContract.h"

namespace ludo::server::testing {
namespace {

// Each exec() or queryInt() opens its own short-lived connection, closed again at the end of the
// statement, so it holds no lock on the file while the store works.
class SqliteBackend final : public StoreBackend {
 public:
  std::unique_ptr<Store> open(std::string& error) override {
    // The path is fixed for the life of the object, so a second open() finds the data the first
    // one left.
    return SqliteStore::open(path(), Durability::Normal, error);
  }
  // Opened without the create flag: on a missing file this throws instead of making an empty
  // database.
  void exec(const std::string& sql) override { SQLite::Database(path(), SQLite::OPEN_READWRITE).exec(sql); }
  std::int64_t queryInt(const std::string& sql) override {
    return SQLite::Database(path(), SQLite::OPEN_READONLY).execAndGet(sql).getInt64();
  }
  // SQLite keeps user_version in the file's header, so it can be read and set without a table.
  int schemaVersion() override { return static_cast<int>(queryInt("PRAGMA user_version")); }
  void pretendNewerSchema() override { exec("PRAGMA user_version = 99"); }
  std::string path() const { return (dir.path() / "backend.sqlite").string(); }

  TempDir dir;
};

// This factory leaves the reason alone and never returns null, so SetUp() has no cause to skip on
// SQLite.
INSTANTIATE_TEST_SUITE_P(Sqlite, StoreContract,
                         ::testing::Values(StoreBackendKind{
                             "Sqlite", [](std::string&) { return std::make_unique<SqliteBackend>(); }}),
                         [](const auto& info) { return info.param.name; });

TEST(SqliteStoreFile, IsReadableByTheServersUserOnly) {
  SqliteBackend backend;
  std::string error;
  // The store is a temporary that closes at the end of this statement; the file it made stays
  // behind for stat.
  ASSERT_TRUE(backend.open(error)) << error;
  struct stat info {};
  ASSERT_EQ(::stat(backend.path().c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permissions: read and write for the owner,
  // nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(StoreLocation, PicksTheBackendAndNeverShowsAPassword) {
  EXPECT_TRUE(isPostgresUrl("postgresql://ludo@db:5432/ludo"));
  EXPECT_TRUE(isPostgresUrl("postgres://ludo@db/ludo"));
  EXPECT_FALSE(isPostgresUrl("mysql://ludo@db/ludo"));

  StoreOptions options;
  options.location = "mysql://ludo:hunter2@db/ludo";
  std::string error;
  // An unknown scheme must be refused with a message that names the option to correct, without
  // echoing the password held in the location.
  EXPECT_FALSE(openStore(options, error));
  EXPECT_NE(error.find("--store"), std::string::npos) << error;
  EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
  // This program never registered the PostgreSQL backend (only ludo-server does).
  options.location = "postgresql://ludo:hunter2@db/ludo";
  EXPECT_FALSE(openStore(options, error));
  EXPECT_NE(error.find("PostgreSQL stores are ludo-server's"), std::string::npos) << error;
  EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;

  // The password runs to the last @ before the path, so p@ss is hidden whole, while an @ in the
  // query is not taken for the end of a user name. A password given as a query parameter is hidden
  // too, and its neighbours are kept. URLs without a password come back unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"postgresql://ludo:hunter2@db:5432/ludo", "postgresql://ludo:***@db:5432/ludo"},
      {"postgresql://ludo@db/ludo", "postgresql://ludo@db/ludo"},
      {"postgresql://db/ludo?user=a@b", "postgresql://db/ludo?user=a@b"},
      {"postgresql://ludo:p@ss@db/ludo", "postgresql://ludo:***@db/ludo"},
      {"postgresql:///ludo?host=/tmp/x", "postgresql:///ludo?host=/tmp/x"},
      {"postgresql://db/ludo?password=hunter2&sslmode=require", "postgresql://db/ludo?password=***&sslmode=require"},
  };
  for (const auto& [url, shown] : cases) EXPECT_EQ(redactedStoreUrl(url), shown) << url;
}

}  // namespace
}  // namespace ludo::server::testing
