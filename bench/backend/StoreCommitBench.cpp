// Commit latency of the store on each backend: one entry-fee-like write
// transaction (read the player, move coins with a ledger row, open a ticket)
// per iteration, by 1 and by 8 threads, each thread on its own player.
// SQLite synced on every commit (Full) and not (Normal); PostgreSQL on a
// private server with its default durability (synchronous_commit on).
//   build/bench/store_commit_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "server/store/PostgresStore.h"
#include "server/store/SqliteStore.h"
#include "tests/server/rest/BackendHarness.h"
#include "tests/server/store/PostgresServer.h"

namespace {

using namespace ludo::server;

// Must be at least the largest thread count registered below (8), or the modulo in commitFee would
// give two threads the same player.
constexpr int kPlayers = 64;

// Adds each player in a transaction of its own and returns the ids in that order. Phone and
// referral code are built from the index, so they differ between players: index 5 gets
// "9100000005" and "R5".
std::vector<std::int64_t> addPlayers(Store& store) {
  std::vector<std::int64_t> ids;
  for (int p = 0; p < kPlayers; ++p) {
    const TxOutcome outcome = store.transact(TxKind::Write, [&](StoreTx& tx) {
      PlayerRow row;
      row.phone = "9" + std::to_string(100000000 + p);
      row.name = "P";
      row.referralCode = "R" + std::to_string(p);
      const auto id = tx.insertPlayer(row);
      if (!id) return false;
      ids.push_back(*id);
      // At 100 coins per fee this balance covers 10 million iterations per player, shared by the
      // one-thread and eight-thread runs.
      return tx.adjustBalance(*id, 1'000'000'000, LedgerReason::SignUp, "signup", 1).has_value();
    });
    if (outcome != TxOutcome::Committed) throw std::runtime_error("cannot add the bench players");
  }
  return ids;
}

// Runs on every benchmark thread at once against the same store; `failed` is local to the thread,
// so counting needs no lock.
void commitFee(benchmark::State& state, Store* store, const std::vector<std::int64_t>* players) {
  const std::int64_t player = (*players)[state.thread_index() % kPlayers];
  std::int64_t failed = 0;
  for (auto _ : state) {
    const TxOutcome outcome = store->transact(TxKind::Write, [&](StoreTx& tx) {
      const auto row = tx.playerById(player);
      if (!row || row->coins < 100) return false;
      tx.adjustBalance(player, -100, LedgerReason::EntryFee, "ticket", 2);
      tx.insertTicket({0, player, 1, 100, 190, 2, TicketState::Open, 2});
      return true;
    });
    if (outcome != TxOutcome::Committed) ++failed;
  }
  // iterations() covers this thread alone. The library sums counters over the threads, so the
  // eight-thread figure is the combined rate. Failed transactions are iterations too, so read it
  // together with `failed`.
  state.counters["commits/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["failed"] = static_cast<double>(failed);
}

// Only registers; the benchmark runs later from main, so the store and the player list must stay
// alive until then. Real time is used because a commit mostly waits, and CPU time would not show
// that.
void registerStore(const std::string& name, Store* store, const std::vector<std::int64_t>* players) {
  benchmark::RegisterBenchmark(("commit_fee/" + name).c_str(), commitFee, store, players)
      ->Threads(1)
      ->Threads(8)
      ->UseRealTime()
      ->Unit(benchmark::kMicrosecond)
      ->MinTime(1.0);
}

}  // namespace

int main(int argc, char** argv) {
  // Declared before the stores, so it is destroyed after them.
  ludo::server::testing::TempDir dir;
  std::string error;
  auto full = SqliteStore::open((dir.path() / "full.sqlite").string(), Durability::Full, error, 8);
  auto normal = SqliteStore::open((dir.path() / "normal.sqlite").string(), Durability::Normal, error, 8);
  if (!full || !normal) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // The registered benchmarks keep pointers to these vectors, so they belong in main's scope.
  const auto fullPlayers = addPlayers(*full), normalPlayers = addPlayers(*normal);
  registerStore("sqlite_full", full.get(), &fullPlayers);
  registerStore("sqlite_normal", normal.get(), &normalPlayers);

  // Declared outside the branch below, because the benchmarks use both after that branch has
  // ended.
  std::unique_ptr<PostgresStore> postgres;
  std::vector<std::int64_t> postgresPlayers;
  std::string why;
  // Without a server the reason is printed and the SQLite runs still go ahead; a server whose
  // store cannot be opened ends the program with 1.
  if (auto* server = ludo::server::testing::PostgresServer::shared(why)) {
    postgres = PostgresStore::open(server->createDatabase(), error, 8);
    if (!postgres) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    postgresPlayers = addPlayers(*postgres);
    registerStore("postgres", postgres.get(), &postgresPlayers);
  } else {
    std::fprintf(stderr, "no PostgreSQL run: %s\n", why.c_str());
  }
  // Flags are read only now, so the players are added to every opened store even when a filter
  // leaves its benchmark out.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
