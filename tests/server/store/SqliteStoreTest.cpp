// The SQLite store on real files: migrations, reopening, transactions that
// roll back as a whole, and balances that only move with their ledger rows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <atomic>
#include <thread>

#include "server/store/SqliteStore.h"
#include "tests/server/rest/BackendHarness.h"

namespace ludo::server::testing {
namespace {

// Holds a folder and no open store, so a test decides when the file is opened, closed and opened
// again. The helpers report failures with EXPECT because ASSERT needs a function that returns
// void.
class SqliteStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<SqliteStore> open() {
    std::string error;
    auto store = SqliteStore::open(path(), Durability::Normal, error);
    EXPECT_TRUE(store) << error;
    return store;
  }
  std::string path() const { return (dir.path() / "backend.sqlite").string(); }
  // Adds a player with no coins and returns the id. The referral code is built from the phone
  // number, so two players with different phones do not clash on it.
  std::int64_t addPlayer(Store& store, const std::string& phone) {
    std::int64_t id = 0;
    EXPECT_EQ(store.transact(TxKind::Write,
                             [&](StoreTx& tx) {
                               PlayerRow row;
                               row.phone = phone;
                               row.name = "P";
                               row.referralCode = "CODE" + phone;
                               // A refused insert turns into 0, which makes the body return false;
                               // the transaction then rolls back and the outcome check below fails
                               // the test.
                               id = tx.insertPlayer(row).value_or(0);
                               return id != 0;
                             }),
              TxOutcome::Committed);
    return id;
  }
  // Returns the players whose stored balance differs from the sum of their ledger rows, so an
  // empty result means that everything agrees.
  std::vector<BalanceAudit> audit(Store& store) {
    std::vector<BalanceAudit> rows;
    EXPECT_EQ(store.transact(TxKind::Read,
                             [&](StoreTx& tx) {
                               rows = tx.auditBalances();
                               return true;
                             }),
              TxOutcome::Committed);
    return rows;
  }

  TempDir dir;
};

TEST_F(SqliteStoreTest, ANewFileIsMigratedPrivateAndKeepsItsDataWhenReopened) {
  {
    // The inner scope closes this store before the file is examined, so the player found later
    // must have come from disk and not from memory.
    auto store = open();
    // A new file is brought up to schema version 2 while it is opened; a new migration has to
    // raise this number here as well.
    EXPECT_EQ(store->schemaVersion(), 2);
    addPlayer(*store, "9000000001");
  }
  struct stat info {};
  ASSERT_EQ(::stat(path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  auto store = open();
  std::optional<PlayerRow> player;
  ASSERT_EQ(store->transact(TxKind::Read,
                            [&](StoreTx& tx) {
                              player = tx.playerByPhone("9000000001");
                              return true;
                            }),
            TxOutcome::Committed);
  EXPECT_TRUE(player);
}

TEST_F(SqliteStoreTest, AFileFromANewerServerIsRefused) {
  // Opening and closing once creates a file with a real schema, so that the version number is all
  // that sets it apart from a usable one.
  open().reset();
  {
    SQLite::Database db(path(), SQLite::OPEN_READWRITE);
    db.exec("PRAGMA user_version = 99");
  }
  std::string error;
  // The refusal is a null store with a message, not an exception, and the message has to say that
  // the data is newer.
  EXPECT_FALSE(SqliteStore::open(path(), Durability::Normal, error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST_F(SqliteStoreTest, ABalanceMovesOnlyWithALedgerRowAndNeverBelowZero) {
  auto store = open();
  const auto id = addPlayer(*store, "9000000001");
  std::optional<std::int64_t> credited, overdrawn, paid;
  ASSERT_EQ(store->transact(TxKind::Write,
                            [&](StoreTx& tx) {
                              // The three changes run in order on one balance: 0 + 500 gives 500,
                              // 500 - 501 would give -1 and is refused with nullopt, and 500 - 500
                              // gives 0, which is allowed. The refusal does not end the
                              // transaction, so the other two still commit.
                              credited = tx.adjustBalance(id, 500, LedgerReason::SignUp, "signup", 1);
                              overdrawn = tx.adjustBalance(id, -501, LedgerReason::EntryFee, "ticket:1", 2);
                              paid = tx.adjustBalance(id, -500, LedgerReason::EntryFee, "ticket:2", 3);
                              return true;
                            }),
            TxOutcome::Committed);
  EXPECT_EQ(credited, 500);
  EXPECT_EQ(overdrawn, std::nullopt);
  EXPECT_EQ(paid, 0);
  EXPECT_TRUE(audit(*store).empty());

  // A second connection counts the rows past the store. Two rows, for the credit and the paid fee,
  // show that the refused debit left no trace that the audit could miss, since a stray row of zero
  // would not alter the sum.
  SQLite::Database db(path(), SQLite::OPEN_READONLY);
  EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM ledger").getInt(), 2) << "the refused debit wrote nothing";
}

TEST_F(SqliteStoreTest, TheAuditFindsABalanceChangedBehindTheLedgersBack) {
  auto store = open();
  const auto id = addPlayer(*store, "9000000001");
  ASSERT_EQ(
      store->transact(TxKind::Write,
                      [&](StoreTx& tx) { return tx.adjustBalance(id, 100, LedgerReason::Reward, "x", 1).has_value(); }),
      TxOutcome::Committed);
  {
    SQLite::Database db(path(), SQLite::OPEN_READWRITE);
    // Changes the balance with no ledger row, which adjustBalance does not do, so the audit has a
    // real difference to find.
    db.exec("UPDATE players SET coins = 1000000");
  }
  const auto mismatches = audit(*store);
  ASSERT_EQ(mismatches.size(), 1u);
  // The audit reports both sides of the mismatch: the stored 1000000 and the 100 that the single
  // reward row adds up to.
  EXPECT_EQ(mismatches[0].coins, 1000000);
  EXPECT_EQ(mismatches[0].ledgerSum, 100);
}

// Covers the two ways a body can give up after a change. An exception ends as Failed and a false
// return as RolledBack, and in both the credit of 100 must vanish together with its ledger row.
TEST_F(SqliteStoreTest, AFailingOrDeclinedTransactionLeavesNothingBehind) {
  auto store = open();
  const auto id = addPlayer(*store, "9000000001");
  EXPECT_EQ(store->transact(TxKind::Write,
                            [&](StoreTx& tx) {
                              tx.adjustBalance(id, 100, LedgerReason::Reward, "x", 1);
                              throw StoreFailure("something broke after the credit");
                              // Not reached, but it gives the lambda its bool return type; without
                              // it the type would be deduced as void.
                              return true;
                            }),
            TxOutcome::Failed);
  EXPECT_EQ(store->transact(TxKind::Write,
                            [&](StoreTx& tx) {
                              tx.adjustBalance(id, 100, LedgerReason::Reward, "x", 1);
                              return false;
                            }),
            TxOutcome::RolledBack);
  std::optional<PlayerRow> player;
  ASSERT_EQ(store->transact(TxKind::Read,
                            [&](StoreTx& tx) {
                              player = tx.playerById(id);
                              return true;
                            }),
            TxOutcome::Committed);
  EXPECT_EQ(player->coins, 0);
  SQLite::Database db(path(), SQLite::OPEN_READONLY);
  EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM ledger").getInt(), 0);
}

TEST_F(SqliteStoreTest, UniqueAccountFieldsRefuseASecondOwnerButAllowMany) {
  auto store = open();
  ASSERT_EQ(store->transact(TxKind::Write,
                            [&](StoreTx& tx) {
                              EXPECT_TRUE(tx.insertAccount({"A000000000000001", "", "a@x.io", "h", "", "", 1}));
                              // The e-mail repeats the first account's, so the insert returns
                              // false. It does not throw, which lets the remaining inserts run and
                              // the transaction commit.
                              EXPECT_FALSE(tx.insertAccount({"A000000000000002", "", "a@x.io", "h", "", "", 1}));
                              EXPECT_TRUE(tx.insertAccount({"A000000000000003", "", "", "", "", "", 1}))
                                  << "accounts without an e-mail do not collide";
                              EXPECT_TRUE(tx.insertAccount({"A000000000000004", "", "", "", "", "", 1}));
                              // The id is taken already, so a different second field does not
                              // help.
                              EXPECT_FALSE(tx.insertAccount({"A000000000000004", "dev", "", "", "", "", 1}));
                              return true;
                            }),
            TxOutcome::Committed);
}

TEST_F(SqliteStoreTest, ATicketClosesOnlyOnce) {
  auto store = open();
  const auto id = addPlayer(*store, "9000000001");
  std::int64_t ticket = 0;
  ASSERT_EQ(store->transact(TxKind::Write,
                            [&](StoreTx& tx) {
                              ticket = tx.insertTicket({0, id, 1, 100, 190, 2, TicketState::Open, 1});
                              tx.closeTicket(ticket, TicketState::Won, 2);
                              return true;
                            }),
            TxOutcome::Committed);
  EXPECT_EQ(store->transact(TxKind::Write,
                            [&](StoreTx& tx) {
                              // The ticket was closed in an earlier committed transaction. The
                              // body would return true, so the Failed outcome can come only from
                              // this second close.
                              tx.closeTicket(ticket, TicketState::Won, 3);
                              return true;
                            }),
            TxOutcome::Failed);
}

TEST_F(SqliteStoreTest, ExpiredSecretsArePurgedAndLiveOnesKept) {
  auto store = open();
  ASSERT_EQ(store->transact(TxKind::Write,
                            [&](StoreTx& tx) {
                              tx.insertSession("old", "A", 100);
                              tx.insertSession("live", "A", 300);
                              tx.insertSignupKey("oldkey", "9000000001", 50);
                              tx.putOtp({"9000000001", "h", 150, 5});
                              tx.insertAccessToken("oldtoken", 1, 200);
                              tx.insertAccessToken("livetoken", 1, 201);
                              // With the time at 200, the session of 100, the key of 50, the
                              // one-time password of 150 and the token of 200 go, which makes 4.
                              // An expiry equal to the current time counts as expired, so the
                              // token of 201 is the closest one that stays.
                              EXPECT_EQ(tx.purgeExpired(200), 4);
                              EXPECT_TRUE(tx.sessionAccount("live", 200));
                              EXPECT_TRUE(tx.accessTokenPlayer("livetoken", 200));
                              EXPECT_FALSE(tx.otp("9000000001"));
                              return true;
                            }),
            TxOutcome::Committed);
}

// Sixteen threads share one store object and one player, mixing commits, declines and exceptions.
// A rollback that reached into another thread's transaction would show as a wrong outcome or a
// wrong final balance.
TEST_F(SqliteStoreTest, ConcurrentWritersCommitTogetherWithoutTouchingEachOthersRollbacks) {
  auto store = open();
  const auto id = addPlayer(*store, "9000000001");
  constexpr int kThreads = 16, kWrites = 50;
  std::atomic<int> committed{0}, declined{0}, failed{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([&, t] {
      for (int i = 0; i < kWrites; ++i) {
        // Neighbouring threads are out of step, so different endings overlap. Over 16 threads of
        // 50 writes this gives 267 commits, 267 declines and 266 exceptions, 800 together.
        const int kind = (t + i) % 3;  // 0 commits, 1 declines, 2 throws after its change
        const TxOutcome outcome = store->transact(TxKind::Write, [&](StoreTx& tx) {
          tx.adjustBalance(id, 1, LedgerReason::Reward, "w", i);
          if (kind == 2) throw StoreFailure("broken on purpose");
          return kind == 0;
        });
        if (outcome == TxOutcome::Committed) ++committed;
        if (outcome == TxOutcome::RolledBack) ++declined;
        if (outcome == TxOutcome::Failed) ++failed;
        EXPECT_EQ(outcome, kind == 0 ? TxOutcome::Committed : kind == 1 ? TxOutcome::RolledBack : TxOutcome::Failed);
      }
    });
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(committed + declined + failed, kThreads * kWrites);
  std::optional<PlayerRow> player;
  ASSERT_EQ(store->transact(TxKind::Read,
                            [&](StoreTx& tx) {
                              player = tx.playerById(id);
                              return true;
                            }),
            TxOutcome::Committed);
  // Each committed body added exactly one coin, so the balance must equal the number of commits; a
  // lost update makes it smaller and a leaked rollback larger.
  EXPECT_EQ(player->coins, committed.load());
  EXPECT_TRUE(audit(*store).empty());
}

}  // namespace
}  // namespace ludo::server::testing
