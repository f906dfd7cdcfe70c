// The rest of ludo-loadgen's mixed mode, beside the rooms of four: players
// signing up and in over the REST API and paying fees and reporting results
// on it, and abusive clients cycling through the attacks the server must
// withstand (lobby floods, members that never read, ping floods, oversized
// messages, connection floods, namespace churn, malformed HTTP, claimed wins,
// unauthenticated sign-up spam). Threads of blocking clients; start() and
// stop() from the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ludo::loadgen {

struct MixedOptions {
  std::string host;  // loopback address of a plain-HTTP ludo-server
  std::string port;
  std::string secret;            // the realtime secret, to mint tokens
  std::filesystem::path outbox;  // the server's outbox folder, where one-time passwords land
  int restClients = 8;           // well-behaved REST players
  int abusers = 4;               // abusive clients, each cycling through every attack
};

struct MixedFigures {
  std::vector<uint32_t> restMicros;  // latency of every well-behaved REST call
  uint64_t restCalls = 0;
  uint64_t restErrors = 0;  // no answer, or a status other than 200
  uint64_t signUps = 0;
  uint64_t signIns = 0;
  uint64_t fees = 0;
  uint64_t results = 0;
  std::map<std::string, uint64_t> attacks;  // attack -> times run
};

class MixedLoad {
 public:
  explicit MixedLoad(MixedOptions options);
  ~MixedLoad();
  void start();
  void stop();  // waits for every client to finish its current step
  MixedFigures figures();

 private:
  void restPlayer(int index);
  void abuser(int index);
  void record(uint32_t micros, bool ok);
  void count(const std::string& attack);

  MixedOptions options_;
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  MixedFigures figures_;
};

// Players whose balance differs from the sum of their ledger rows, read from
// the server's database; -1 with `error` set when it cannot be read.
long ledgerMismatches(const std::filesystem::path& database, std::string& error);

}  // namespace ludo::loadgen
