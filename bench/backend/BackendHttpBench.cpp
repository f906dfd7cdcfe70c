// Throughput and tail latency of the backend at 64 concurrent clients over
// HTTPS on loopback: profile reads (Ludo/GetUserData) and entry-fee + result
// pairs (DetectUserCoin then UpdatePlayerStats), with the store syncing each
// commit (the server's default) and without. Each client keeps one
// connection, as the game's HTTP client does; connections open before the
// clock starts.
//   build-backend/bench/backend_http_bench
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <latch>
#include <map>
#include <thread>

#include "tests/server/rest/BackendHarness.h"

namespace {

using ludo::server::BackendConfig;
using ludo::server::Durability;
using ludo::server::testing::BackendHarness;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 64;
constexpr int kRequestsPerClient = 40;

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

// One client: a curl handle kept across requests so its TLS connection stays open.
class Client {
 public:
  Client(const std::string& base, const std::string& authorization) : base_(base) {
    curl_ = curl_easy_init();
    headers_ = curl_slist_append(headers_, "Content-Type: application/json");
    headers_ = curl_slist_append(headers_, ("Authorization: " + authorization).c_str());
    curl_easy_setopt(curl_, CURLOPT_CAINFO, ludo::server::testing::harnessCertificate().c_str());
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  }
  ~Client() {
    curl_slist_free_all(headers_);
    curl_easy_cleanup(curl_);
  }
  bool get(const std::string& path) {
    const std::string url = base_ + path;
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    long status = 0;
    if (curl_easy_perform(curl_) != CURLE_OK) return false;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    return status == 200;
  }

 private:
  std::string base_;
  CURL* curl_ = nullptr;
  curl_slist* headers_ = nullptr;
};

struct Backend {
  std::unique_ptr<BackendHarness> harness;
  std::vector<std::string> authorizations;
};

Backend& backend(Durability durability) {
  static std::map<Durability, Backend> backends;
  Backend& b = backends[durability];
  if (!b.harness) {
    BackendConfig config = BackendConfig::defaults();
    config.initialCoins = 1'000'000'000;
    config.tables = {{1, "Two Player", 10, 19}};
    // Every result is a paid win, as before the claim checks: the same work per pair.
    config.minMatchSeconds = 0;
    config.unconfirmedWinsPerHour = config.unconfirmedWinsPerDay = 1'000'000'000;
    b.harness = std::make_unique<BackendHarness>(config, durability);
    for (int i = 0; i < kClients; ++i)
      b.authorizations.push_back(b.harness->signUp("95" + std::to_string(10000000 + i)));
  }
  return b;
}

// Runs every client on its own thread; `work` is one timed unit (one request
// or one pair). Reports units per second and latency percentiles.
template <class Work>
void runClients(benchmark::State& state, Durability durability, Work work) {
  Backend& b = backend(durability);
  for (auto _ : state) {
    std::vector<std::vector<double>> latencies(kClients);
    std::vector<int> failures(kClients, 0);
    // Every client opens its connection first; the clock starts when all are connected.
    std::latch connected(kClients + 1);
    std::latch go(1);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
      clients.emplace_back([&, c] {
        Client client(b.harness->baseUrl(), b.authorizations[c]);
        if (!client.get("/api/Ludo/GetTableBet")) ++failures[c];
        connected.count_down();
        go.wait();
        for (int i = 0; i < kRequestsPerClient; ++i) {
          const auto begin = Clock::now();
          if (!work(client)) ++failures[c];
          latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        }
      });
    connected.arrive_and_wait();
    const auto start = Clock::now();
    go.count_down();
    for (auto& thread : clients) thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);

    std::vector<double> all;
    for (auto& list : latencies) all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    const auto at = [&all](double q) { return all[std::min(all.size() - 1, static_cast<size_t>(q * all.size()))]; };
    int failed = 0;
    for (int f : failures) failed += f;
    state.counters["per_second"] = static_cast<double>(all.size()) / seconds;
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["failed"] = failed;
  }
}

void GetUserData(benchmark::State& state) {
  runClients(state, static_cast<Durability>(state.range(0)),
             [](Client& client) { return client.get("/api/Ludo/GetUserData"); });
}

void FeeAndResultPair(benchmark::State& state) {
  runClients(state, static_cast<Durability>(state.range(0)), [](Client& client) {
    return client.get("/api/Ludo/DetectUserCoin?GameMode=1") &&
           client.get("/api/Ludo/UpdatePlayerStats?GameMode=1&GameStats=1");
  });
}

// Argument 1 = every commit synced (Full), 0 = Normal.
BENCHMARK(GetUserData)
    ->Arg(static_cast<int>(Durability::Full))
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FeeAndResultPair)
    ->Arg(static_cast<int>(Durability::Full))
    ->Arg(static_cast<int>(Durability::Normal))
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
