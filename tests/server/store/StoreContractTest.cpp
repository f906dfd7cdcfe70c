// The store contract, run on every backend: migrations and reopening,
// transactions that roll back as a whole, balances that only move with their
// ledger rows, unique fields, tickets closed once, purging, and concurrent
// writers that never lose or mix up each other's changes.
#include <atomic>
#include <limits>
#include <thread>

#include "tests/server/store/StoreContract.h"

namespace ludo::server::testing {

// Skipping here keeps gtest from running the test body, so the tests use `backend` without
// checking it for null.
void StoreContract::SetUp() {
  std::string why;
  backend = GetParam().make(why);
  if (!backend) GTEST_SKIP() << why;
}

std::unique_ptr<Store> StoreContract::open() {
  std::string error;
  auto store = backend->open(error);
  // gtest's ASSERT macros need a void function, so a failure is recorded here and the caller still
  // receives the null pointer.
  EXPECT_TRUE(store) << error;
  return store;
}

// Returns the new id, or 0 after a recorded failure. The referral code is built from the phone,
// for example CODE9000000001, so players with different phones get different codes too.
std::int64_t StoreContract::addPlayer(Store& store, const std::string& phone) {
  std::int64_t id = 0;
  EXPECT_EQ(store.transact(TxKind::Write,
                           [&](StoreTx& tx) {
                             PlayerRow row;
                             row.phone = phone;
                             row.name = "P";
                             row.referralCode = "CODE" + phone;
                             id = tx.insertPlayer(row).value_or(0);
                             // A refused insert becomes id 0 and a false return, which rolls back
                             // and trips the Committed check around it.
                             return id != 0;
                           }),
            TxOutcome::Committed);
  return id;
}

// The rows are the players whose coins differ from the sum of their ledger, so an empty result
// means that all balances agree.
std::vector<BalanceAudit> StoreContract::audit(Store& store) {
  std::vector<BalanceAudit> rows;
  EXPECT_EQ(store.transact(TxKind::Read,
                           [&](StoreTx& tx) {
                             rows = tx.auditBalances();
                             return true;
                           }),
            TxOutcome::Committed);
  return rows;
}

namespace {

TEST_P(StoreContract, NewDataIsMigratedAndKeptWhenReopened) {
  {
    // The inner scope closes the first store before the second one opens, so the player must come
    // from the stored data and not from memory.
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(backend->schemaVersion(), 2);
    addPlayer(*store, "9000000001");
  }
  auto store = open();
  ASSERT_TRUE(store);
  EXPECT_EQ(backend->schemaVersion(), 2) << "reopening migrates nothing twice";
  std::optional<PlayerRow> player;
  ASSERT_EQ(store->transact(TxKind::Read,
                            [&](StoreTx& tx) {
                              player = tx.playerByPhone("9000000001");
                              return true;
                            }),
            TxOutcome::Committed);
  EXPECT_TRUE(player);
}

TEST_P(StoreContract, DataFromANewerServerIsRefused) {
  // Opening once creates the schema, since pretendNewerSchema() needs a version to change. The
  // reset closes the store again before the change.
  open().reset();
  backend->pretendNewerSchema();
  std::string error;
  EXPECT_FALSE(backend->open(error));
  // The refusal must give its cause, not just fail.
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST_P(StoreContract, ABalanceMovesOnlyWithALedgerRowAndNeverBelowZero) {
  auto store = open();
  const auto id = addPlayer(*store, "9000000001");
  std::optional<std::int64_t> credited, overdrawn, paid;
  ASSERT_EQ(store->transact(TxKind::Write,
                            [&](StoreTx& tx) {
                              // Traced from 0: +500 gives 500, then -501 would give -1 and is
                              // refused, then -500 gives exactly 0, which is allowed. The refusal
                              // comes back as nullopt and leaves the transaction usable, so the
                              // third move still commits.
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
  EXPECT_EQ(backend->queryInt("SELECT COUNT(*) FROM ledger"), 2) << "the refused debit wrote nothing";
}

TEST_P(StoreContract, ACreditThatWouldOverflowTheBalanceFailsAndKeepsTheOldOne) {
  auto store = open();
  const auto id = addPlayer(*store, "9000000001");
  ASSERT_EQ(
      store->transact(TxKind::Write,
                      [&](StoreTx& tx) { return tx.adjustBalance(id, 500, LedgerReason::SignUp, "x", 1).has_value(); }),
      TxOutcome::Committed);
  // The credit is max - 499 on a balance of 500, which is max + 1, the smallest sum that does not
  // fit. A nullopt would make the lambda return false and end in RolledBack, so Failed shows that
  // overflow is treated as an error, unlike an overdraft.
  EXPECT_EQ(store->transact(TxKind::Write,
                            [&](StoreTx& tx) {
                              return tx
                                  .adjustBalance(id, std::numeric_limits<std::int64_t>::max() - 499,
                                                 LedgerReason::Reward, "y", 2)
                                  .has_value();
                            }),
            TxOutcome::Failed);
  // One player exists in this database, so the query needs no WHERE and yields that player's
  // coins.
  EXPECT_EQ(backend->queryInt("SELECT coins FROM players"), 500);
  EXPECT_EQ(backend->queryInt("SELECT COUNT(*) FROM ledger"), 1);
}
TEST_P(StoreContract, ALossOfAnotherPlayerConfirmsAWinAndFlaggedClaimsAreCounted) {
  auto store = open();
  const auto winner = addPlayer(*store, "9000000001");
  const auto loser = addPlayer(*store, "9000000002");
  ASSERT_EQ(store->transact(TxKind::Write,
                            [&](StoreTx& tx) {
                              // The two tickets share the value 3, which the queries below filter
                              // on, and differ in player and opening time: 1000 for the win, 1500
                              // for the loss. The ids used from here on are the ones insertTicket
                              // returns.
                              const auto win = tx.insertTicket({0, winner, 3, 10, 18, 2, TicketState::Open, 1000});
                              const auto loss = tx.insertTicket({0, loser, 3, 10, 18, 2, TicketState::Open, 1500});
                              tx.closeTicket(win, TicketState::Won, 5000);
                              tx.closeTicket(loss, TicketState::Lost, 5100);
                              // This count goes by closing time: the win closed at 5000, so it is
                              // inside a window from 4000 and outside one from 6000. The
                              // OpenedBetween queries go by opening time instead, and 0 to 2000
                              // covers both tickets.
                              EXPECT_EQ(tx.unconfirmedWinsSince(winner, 3, 4000), 1);
                              EXPECT_EQ(tx.unconfirmedWinsSince(winner, 3, 6000), 0) << "closed before the window";
                              EXPECT_EQ(tx.unconfirmedWinsOpenedBetween(3, 0, 2000).size(), 1u);
                              EXPECT_TRUE(tx.spareLossesOpenedBetween(3, loser, 0, 2000, 5).empty())
                                  << "a player's own loss confirms nothing of theirs";
                              // The player passed in is the one whose own losses are left out.
                              // Asking for the winner therefore finds the loser's ticket, where
                              // asking for the loser found nothing.
                              const auto losses = tx.spareLossesOpenedBetween(3, winner, 0, 2000, 5);
                              EXPECT_EQ(losses, std::vector<std::int64_t>{loss});
                              // Confirming changes both sides: the win leaves the unconfirmed
                              // queries and the loss stops being spare, as the next three checks
                              // show.
                              tx.confirmWin(win, losses);
                              EXPECT_EQ(tx.unconfirmedWinsSince(winner, 3, 0), 0);
                              EXPECT_TRUE(tx.unconfirmedWinsOpenedBetween(3, 0, 2000).empty());
                              EXPECT_TRUE(tx.spareLossesOpenedBetween(3, winner, 0, 2000, 5).empty())
                                  << "a loss confirms one win only";
                              // The loser collects two TooEarly and one OverCap, the winner a
                              // single OverCap. Three against one fixes the order of the list, and
                              // 7200 is the loser's latest time although the winner has a later
                              // one.
                              tx.countSuspiciousClaim(loser, ClaimFlag::TooEarly, 7000);
                              tx.countSuspiciousClaim(loser, ClaimFlag::TooEarly, 7100);
                              tx.countSuspiciousClaim(loser, ClaimFlag::OverCap, 7200);
                              tx.countSuspiciousClaim(winner, ClaimFlag::OverCap, 7300);
                              return true;
                            }),
            TxOutcome::Committed);
  std::vector<SuspiciousClaims> flagged;
  ASSERT_EQ(store->transact(TxKind::Read,
                            [&](StoreTx& tx) {
                              flagged = tx.suspiciousClaims();
                              return true;
                            }),
            TxOutcome::Committed);
  // An ASSERT, because the lines below index both entries.
  ASSERT_EQ(flagged.size(), 2u);
  EXPECT_EQ(flagged[0].playerId, loser) << "most flagged first";
  EXPECT_EQ(flagged[0].phone, "9000000002");
  EXPECT_EQ(flagged[0].tooEarly, 2);
  EXPECT_EQ(flagged[0].overCap, 1);
  EXPECT_EQ(flagged[0].lastMs, 7200);
  EXPECT_EQ(flagged[1].playerId, winner);
  EXPECT_EQ(flagged[1].overCap, 1);
}

TEST_P(StoreContract, TheAuditFindsABalanceChangedBehindTheLedgersBack) {
  auto store = open();
  const auto id = addPlayer(*store, "9000000001");
  ASSERT_EQ(
      store->transact(TxKind::Write,
                      [&](StoreTx& tx) { return tx.adjustBalance(id, 100, LedgerReason::Reward, "x", 1).has_value(); }),
      TxOutcome::Committed);
  // Goes past the store, so no ledger row is written: coins become 1000000 while the ledger still
  // adds up to 100. The audit must report both numbers.
  backend->exec("UPDATE players SET coins = 1000000");
  const auto mismatches = audit(*store);
  ASSERT_EQ(mismatches.size(), 1u);
  EXPECT_EQ(mismatches[0].coins, 1000000);
  EXPECT_EQ(mismatches[0].ledgerSum, 100);
}

TEST_P(StoreContract, AFailingOrDeclinedTransactionLeavesNothingBehind) {
  auto store = open();
  const auto id = addPlayer(*store, "9000000001");
  EXPECT_EQ(store->transact(TxKind::Write,
                            [&](StoreTx& tx) {
                              // The credit comes before the throw, and in the next transaction
                              // before the false, so each has a balance change and a ledger row to
                              // undo. An exception ends as Failed and a plain false as RolledBack.
                              tx.adjustBalance(id, 100, LedgerReason::Reward, "x", 1);
                              throw StoreFailure("something broke after the credit");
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
  // If either credit had survived, this would be at least 100.
  EXPECT_EQ(player->coins, 0);
  EXPECT_EQ(backend->queryInt("SELECT COUNT(*) FROM ledger"), 0);
}

TEST_P(StoreContract, UniqueAccountFieldsRefuseASecondOwnerButAllowMany) {
  auto store = open();
  ASSERT_EQ(store->transact(TxKind::Write,
                            [&](StoreTx& tx) {
                              // The refused inserts return false inside one transaction that goes
                              // on and commits. A backend must therefore absorb the conflict: in
                              // PostgreSQL a plain constraint error would make the statements
                              // after it fail as well.
                              EXPECT_TRUE(tx.insertAccount({"A000000000000001", "", "a@x.io", "h", "", "", 1}));
                              EXPECT_FALSE(tx.insertAccount({"A000000000000002", "", "a@x.io", "h", "", "", 1}));
                              EXPECT_TRUE(tx.insertAccount({"A000000000000003", "", "", "", "", "", 1}))
                                  << "accounts without an e-mail do not collide";
                              EXPECT_TRUE(tx.insertAccount({"A000000000000004", "", "", "", "", "", 1}));
                              // The same account id is refused even though the other fields differ
                              // from the stored row.
                              EXPECT_FALSE(tx.insertAccount({"A000000000000004", "dev", "", "", "", "", 1}));
                              return true;
                            }),
            TxOutcome::Committed);
}

TEST_P(StoreContract, RowsComeBackAsStoredAndFriendsInTheOrderAdded) {
  auto store = open();
  ASSERT_EQ(store->transact(TxKind::Write,
                            [&](StoreTx& tx) {
                              tx.insertAccount({"A000000000000001", "dev-1", "a@x.io", "hash", "fb-1", "Asha", 7});
                              tx.putUserData("A000000000000001", {"level", "3", 10, true});
                              // The second write to the same key replaces the first, value and
                              // public flag alike, so one row with "4" is expected below.
                              tx.putUserData("A000000000000001", {"level", "4", 11, false});
                              // F1 is added twice but stored once, as the two removals show: the
                              // first succeeds and the second finds nothing.
                              for (const char* id : {"F3", "F1", "F2", "F1"}) tx.addFriend("A000000000000001", id);
                              EXPECT_TRUE(tx.removeFriend("A000000000000001", "F1"));
                              EXPECT_FALSE(tx.removeFriend("A000000000000001", "F1"));
                              // Adding F1 again puts it last, giving F3, F2, F1. Sorting by id
                              // would give F1, F2, F3, so the check tells the order of adding from
                              // the order of ids.
                              tx.addFriend("A000000000000001", "F1");
                              tx.insertRecoveryCode("code", "A000000000000001", 100);
                              return true;
                            }),
            TxOutcome::Committed);
  // A write transaction although it mostly reads, because takeRecoveryCode uses the code up.
  ASSERT_EQ(store->transact(TxKind::Write,
                            [&](StoreTx& tx) {
                              const auto account = tx.accountBySocialId("fb-1");
                              EXPECT_TRUE(account);
                              // EXPECT does not stop the test, so this guard keeps a missing
                              // account from being dereferenced.
                              if (account) {
                                EXPECT_EQ(account->customId, "dev-1");
                                EXPECT_EQ(account->email, "a@x.io");
                                EXPECT_EQ(account->displayName, "Asha");
                                EXPECT_EQ(account->createdMs, 7);
                              }
                              const auto data = tx.userData("A000000000000001");
                              EXPECT_EQ(data.size(), 1u);
                              if (!data.empty()) {
                                EXPECT_EQ(data[0].value, "4");
                                EXPECT_FALSE(data[0].isPublic);
                              }
                              EXPECT_EQ(tx.friendIds("A000000000000001"), (std::vector<std::string>{"F3", "F2", "F1"}));
                              // The code expires at 100 and is taken at 50, so the second attempt
                              // fails because the code is spent, not because it is too old.
                              EXPECT_EQ(tx.takeRecoveryCode("code", 50), "A000000000000001");
                              EXPECT_EQ(tx.takeRecoveryCode("code", 50), std::nullopt) << "a code works once";
                              return true;
                            }),
            TxOutcome::Committed);
}

TEST_P(StoreContract, ATicketClosesOnlyOnce) {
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
                              // Closing again fails even with the same state, so a repeated result
                              // cannot pass as harmless. The lambda returns true, so Failed must
                              // come from closeTicket itself.
                              tx.closeTicket(ticket, TicketState::Won, 3);
                              return true;
                            }),
            TxOutcome::Failed);
}

TEST_P(StoreContract, ExpiredSecretsArePurgedAndLiveOnesKept) {
  auto store = open();
  ASSERT_EQ(store->transact(TxKind::Write,
                            [&](StoreTx& tx) {
                              tx.insertSession("old", "A", 100);
                              tx.insertSession("live", "A", 300);
                              tx.insertSignupKey("oldkey", "9000000001", 50);
                              tx.putOtp({"9000000001", "h", 150, 5});
                              tx.insertAccessToken("oldtoken", 1, 200);
                              tx.insertAccessToken("livetoken", 1, 201);
                              // At 200 the expired ones are the session (100), the sign-up key
                              // (50), the OTP (150) and the token that ends at exactly 200, which
                              // makes four. The token ending at 201 and the session ending at 300
                              // stay, so an expiry equal to the purge time counts as expired.
                              EXPECT_EQ(tx.purgeExpired(200), 4);
                              EXPECT_TRUE(tx.sessionAccount("live", 200));
                              EXPECT_TRUE(tx.accessTokenPlayer("livetoken", 200));
                              EXPECT_FALSE(tx.otp("9000000001"));
                              return true;
                            }),
            TxOutcome::Committed);
}

TEST_P(StoreContract, ConcurrentWritersNeverLoseOrMixUpEachOthersChanges) {
  // One store object is shared by all the threads, so transact() must cope with concurrent calls
  // as well as with competing transactions.
  auto store = open();
  const auto id = addPlayer(*store, "9000000001");
  constexpr int kThreads = 16, kWrites = 50;
  std::atomic<int> committed{0}, declined{0}, failed{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([&, t] {
      for (int i = 0; i < kWrites; ++i) {
        // Thread and write number together mix the kinds, so commits, declines and failures
        // overlap in time. Of the 800 writes, 267 commit, 267 decline and 266 throw.
        const int kind = (t + i) % 3;  // 0 commits, 1 declines, 2 throws after its change
        const TxOutcome outcome = store->transact(TxKind::Write, [&](StoreTx& tx) {
          // Each kind credits one coin first, so a decline or a failure that was not undone, or
          // was undone in another thread's transaction, shows up in the final balance.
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
  // The threads hold references to locals of this test, so they must be joined before the counters
  // are read or the test returns.
  for (auto& writer : writers) writer.join();
  // Catches any outcome other than the three counted ones, which would leave the sum below 800.
  EXPECT_EQ(committed + declined + failed, kThreads * kWrites);
  std::optional<PlayerRow> player;
  ASSERT_EQ(store->transact(TxKind::Read,
                            [&](StoreTx& tx) {
                              player = tx.playerById(id);
                              return true;
                            }),
            TxOutcome::Committed);
  // Each committed write added one coin, so a lost update makes the balance smaller than the count
  // and a leaked rollback makes it larger.
  EXPECT_EQ(player->coins, committed.load());
  EXPECT_TRUE(audit(*store).empty());
}

// Two spenders of the last coins at once: exactly one gets them.
TEST_P(StoreContract, ParallelSpendsOfTheSameCoinsPassOnce) {
  auto store = open();
  const auto id = addPlayer(*store, "9000000001");
  constexpr int kRounds = 20, kSpenders = 8;
  for (int round = 0; round < kRounds; ++round) {
    // The round before ended at 0, so this top-up makes the balance exactly 100, enough for one of
    // the eight spenders.
    ASSERT_EQ(store->transact(TxKind::Write,
                              [&](StoreTx& tx) {
                                return tx.adjustBalance(id, 100, LedgerReason::Reward, "top-up", round).has_value();
                              }),
              TxOutcome::Committed);
    std::atomic<int> spent{0};
    std::vector<std::thread> spenders;
    for (int s = 0; s < kSpenders; ++s)
      spenders.emplace_back([&] {
        // Read, decide, then write, as the entry fee does.
        const TxOutcome outcome = store->transact(TxKind::Write, [&](StoreTx& tx) {
          const auto player = tx.playerById(id);
          // A spender that runs after the winner sees 0 and declines, which is a rollback and not
          // a failure. If two of them read 100 at once, the debit is the second guard: it would
          // take the balance to -100 and is refused.
          if (!player || player->coins < 100) return false;
          return tx.adjustBalance(id, -100, LedgerReason::EntryFee, "fee", round).has_value();
        });
        if (outcome == TxOutcome::Committed) ++spent;
      });
    // Joined before the ASSERT below, because returning from the test with joinable threads would
    // terminate the program.
    for (auto& spender : spenders) spender.join();
    // Zero would mean that the spenders blocked each other out, two that the same coins were spent
    // twice. An ASSERT stops here because a wrong balance would spoil the later rounds.
    ASSERT_EQ(spent.load(), 1) << "round " << round;
  }
  // After 20 rounds of +100 and -100 the ledger sums to 0, and the stored balance must agree.
  EXPECT_TRUE(audit(*store).empty());
}

}  // namespace
}  // namespace ludo::server::testing
