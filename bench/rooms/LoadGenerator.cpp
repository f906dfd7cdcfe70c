// ludo-loadgen: N rooms of 4 clients against a running ludo-server on
// loopback, each client sending a match's traffic (a heartbeat to "all"
// twice a second, a move to "others" every second, a keep-alive ping every
// 2 s), every timer started at a random phase. Prints the relay latency
// percentiles and message rates as one line of JSON. Bounded in time and count.
// Every event carries its sender's running number, so a receiver counts each
// one that never came ("lost"). Several processes can share one server with
// --first-room (their room and user names do not meet).
// With --mixed, REST players and abusive clients run beside the rooms (see
// MixedLoad.h), and the figures add the REST latency, the server's memory at
// start and end, and the players whose balance differs from their ledger.
// Given several servers (the nodes of a cluster), rooms are spread over them
// and the four clients of a room enter through different nodes: those not on
// the room's node are sent there and follow, as the game's room client does.
//
//   ludo-loadgen --server 127.0.0.1:PORT[,127.0.0.1:PORT2,...] --secret-file DATA/realtime.secret
//                --rooms 100 --seconds 30 --json [--server-pid PID] [--admin 127.0.0.1:APORT]
//                [--first-room 2000]
//   ludo-loadgen ... --mixed --data DATA [--rest-clients 8 --abusers 4]
#include <CLI/CLI.hpp>

#include <boost/asio/ip/address.hpp>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "bench/rooms/AdminMetrics.h"
#include "bench/rooms/EpollLoop.h"
#include "bench/rooms/LeanWebSocket.h"
#include "bench/rooms/MixedLoad.h"
#include "protocol/BuildInfo.h"
#include "protocol/FrameCodec.h"
#include "protocol/RealtimeToken.h"

namespace {

using namespace ludo;
namespace asio = boost::asio;
using Steady = std::chrono::steady_clock;
using loadgen::EpollLoop;

// Sizes Room::clients and sets the layout of the flat `clients` list: seat s of the r-th room made
// here sits at r * 4 + s.
constexpr int kClientsPerRoom = 4;
constexpr auto kHeartbeat = std::chrono::milliseconds(500);
constexpr auto kMove = std::chrono::milliseconds(1000);
constexpr auto kPing = std::chrono::milliseconds(2000);

// Steady time, so a clock adjustment cannot bend a latency. Sender and receiver of an event live
// in this one process, which is what makes subtracting two of these readings valid.
int64_t nowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Steady::now().time_since_epoch()).count();
}

// The atomics are updated from every loop thread and read by the main and sampler threads while
// those run. latencyMicros is filled only after the loop threads are joined; until then each
// client keeps its own samples.
struct Stats {
  std::mutex mutex;
  std::vector<uint32_t> latencyMicros;
  std::atomic<uint64_t> received{0};
  std::atomic<uint64_t> sent{0};
  std::atomic<uint64_t> errors{0};
  std::atomic<uint64_t> lost{0};  // events a receiver never got (gaps in a sender's numbers)
  // Events that arrive while this is false are neither timed nor checked for gaps, so the first
  // one inside the window sets the starting number for its sender and code.
  std::atomic<bool> measuring{false};
  // Set before the sockets are closed: timers stop coming again, and connections that end from
  // then on are no longer counted as errors.
  std::atomic<bool> stopping{false};
};

struct Room;
class LoadGenerator;

// The number a receiver expects next from one sender's events of one code.
struct Expected {
  int32_t sender = 0;
  uint8_t code = 0;
  // One past the highest number seen so far, not a count of the events received.
  uint64_t next = 0;
};

enum class Traffic : uint8_t { Heartbeat, Move, Ping };

// Filled in by run() before any work is posted, then touched only on its own loop's thread until
// the threads are joined. That is why its fields need no lock. Timers and callbacks hold its
// address, so it must stay where it is for as long as the loops run.
struct Client {
  LoadGenerator* generator = nullptr;
  EpollLoop* loop = nullptr;
  std::unique_ptr<loadgen::LeanWebSocket> connection;
  Room* room = nullptr;
  int seat = 0;
  std::string user;
  std::string host;  // the node it talks to: where it entered, then its room's node
  uint16_t port = 0;
  uint64_t generation = 0;  // of its current connection; closes of replaced ones are no errors
  // Also means "may still ask to join": maybeJoin clears it after sending the request, and the
  // next Authenticated, on a new connection, sets it again.
  bool authenticated = false;
  bool inRoom = false;
  std::vector<uint32_t> samples;    // this client's latencies, merged at the end
  uint64_t sentEvents[2] = {0, 0};  // heartbeats, moves: the number the next one carries
  std::vector<Expected> expected;   // a handful: the room's other players times two codes
  // Kept from message to message, so steady traffic allocates nothing.
  protocol::RaiseEvent heartbeat{183, protocol::Value{std::string()}, protocol::Receivers::All};
  protocol::RaiseEvent move{51, protocol::Value{std::string()}, protocol::Receivers::Others};
  std::string encoded;
  std::vector<std::string_view> frames;
  protocol::Decoded<protocol::RoomReply> decoded;
};

// The four clients of a room can sit on different loop threads, so `created` is read and written
// under the mutex. The pointers are set before the first client is opened and do not change
// afterwards.
struct Room {
  std::string name;
  std::mutex mutex;
  bool created = false;
  Client* clients[kClientsPerRoom] = {};
};

// Order of use: construct, set adminHost and adminPort if wanted, call run() once, then read the
// figures. `stats.measuring` and `stats.stopping` are the two members meant to be watched from
// another thread during the run.
class LoadGenerator {
  // First member, so the loops outlive every socket made on them.
  std::vector<std::unique_ptr<EpollLoop>> loops_;

 public:
  LoadGenerator(std::vector<std::pair<std::string, uint16_t>> servers, std::string secret, int rooms, int threads,
                int firstRoom)
      : servers_(std::move(servers)), secret_(std::move(secret)), rooms_(rooms), firstRoom_(firstRoom) {
    // Only creates the loops; their threads start in run().
    for (int i = 0; i < threads; ++i) loops_.push_back(std::make_unique<EpollLoop>());
  }

  // Connects everyone, waits until all sit in their rooms (at most 60 s), runs
  // the traffic for `seconds`, and returns false if the setup did not finish.
  bool run(int seconds) {
    std::vector<std::thread> threads;
    for (auto& loop : loops_) threads.emplace_back([&loop] { loop->run(); });

    rooms.resize(rooms_);
    clients.resize(static_cast<size_t>(rooms_) * kClientsPerRoom);
    for (int r = 0; r < rooms_; ++r) {
      rooms[r] = std::make_unique<Room>();
      rooms[r]->name = "load-" + std::to_string(firstRoom_ + r);
      for (int s = 0; s < kClientsPerRoom; ++s) {
        auto& c = clients[static_cast<size_t>(r) * kClientsPerRoom + s];
        c = std::make_unique<Client>();
        c->generator = this;
        // Deals clients out to the loops in turn. With 4 loops, seat 2 of the second room is
        // client 1 * 4 + 2 = 6 and gets loop 6 % 4 = 2, so each room is spread over all four
        // threads.
        c->loop = loops_[(r * kClientsPerRoom + s) % loops_.size()].get();
        c->room = rooms[r].get();
        c->seat = s;
        c->user = "load" + std::to_string(firstRoom_ + r) + "x" + std::to_string(s);
        // The creator enters through the room's node, the others through the next ones.
        std::tie(c->host, c->port) = servers_[static_cast<size_t>(r + s) % servers_.size()];
        rooms[r]->clients[s] = c.get();
      }
    }
    // Connect in small waves, as real players arrive over time rather than at once.
    for (size_t i = 0; i < clients.size(); ++i) {
      Client* c = clients[i].get();
      // Posted rather than called, because a loop's sockets may be watched only from its own
      // thread.
      c->loop->post([this, c] { open(*c); });
      // Pauses after clients 200, 400 and so on: 1000 clients take five pauses, at least 100 ms in
      // all.
      if (i % 200 == 199) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Nothing reopens a connection that failed, so a single client that cannot get in makes this
    // wait last the full 60 seconds and the run report not ready.
    const auto setupDeadline = Steady::now() + std::chrono::seconds(60);
    while (joined_ < static_cast<int>(clients.size()) && Steady::now() < setupDeadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool ready = joined_ == static_cast<int>(clients.size());

    if (ready) {
      for (auto& c : clients) c->loop->post([this, c = c.get()] { startTraffic(*c); });
      // Let every timer reach its phase before counting.
      std::this_thread::sleep_for(std::chrono::milliseconds(1200));
      stats.sent = 0;
      stats.received = 0;
      // Read just before the window opens and again just after it closes, so the time these
      // requests take stays out of the client's figures. The server's differences therefore cover
      // slightly more than measuredSeconds.
      if (!adminHost.empty()) serverBefore = loadgen::readMetrics(adminHost, adminPort);
      stats.measuring = true;
      const auto start = Steady::now();
      std::this_thread::sleep_for(std::chrono::seconds(seconds));
      stats.measuring = false;
      // The time that really passed, since the sleep may overrun; the rates are divided by this.
      // It stays 0 when the setup did not finish.
      measuredSeconds = std::chrono::duration<double>(Steady::now() - start).count();
      if (!adminHost.empty()) serverAfter = loadgen::readMetrics(adminHost, adminPort);
    }
    // The teardown order matters: mark the end, post the closes, then stop the loops, which still
    // finish work posted before stop(). Only after the joins may this thread touch the clients'
    // samples.
    stats.stopping = true;
    for (auto& c : clients)
      c->loop->post([c = c.get()] {
        if (c->connection) c->connection->close();
      });
    for (auto& loop : loops_) loop->stop();
    for (auto& t : threads) t.join();
    for (auto& c : clients) stats.latencyMicros.insert(stats.latencyMicros.end(), c->samples.begin(), c->samples.end());
    return ready;
  }

  // A client's timer: sends its kind of traffic and comes again a period later.
  void onTimer(Client& c, Traffic kind) {
    if (stats.stopping) return;
    const auto period = kind == Traffic::Heartbeat ? kHeartbeat : kind == Traffic::Move ? kMove : kPing;
    // Comes again before sending, counted from now rather than from the time it was due. A late
    // timer therefore shifts its later ticks instead of firing a burst to catch up. The capture is
    // one pointer and a small enum, to keep std::function from allocating.
    c.loop->at(EpollLoop::Clock::now() + period, [c = &c, kind] { c->generator->onTimer(*c, kind); });
    if (kind == Traffic::Ping) {
      send(c, protocol::Ping{0});
    } else {
      // "seat;sent-at-micros;number"
      auto& event = kind == Traffic::Heartbeat ? c.heartbeat : c.move;
      auto& text = std::get<std::string>(event.content);
      // 64 bytes are enough: one digit, two separators, two numbers of at most 20 characters and
      // the terminator make 44. The resize below cuts the text to its real length but keeps the
      // capacity for the next event.
      text.resize(64);
      // The last field is the running number. It is raised from the first event on, also before
      // the measured window, and heartbeats and moves are numbered apart because receivers check
      // them apart.
      const int length =
          std::snprintf(text.data(), text.size(), "%d;%lld;%llu", kind == Traffic::Heartbeat ? c.seat : 1,
                        static_cast<long long>(nowMicros()),
                        static_cast<unsigned long long>(c.sentEvents[kind == Traffic::Heartbeat ? 0 : 1]++));
      text.resize(static_cast<size_t>(length));
      send(c, event);
    }
    // Counts attempts, pings included: 2 + 1 + 0.5 a second per client, so 40 clients should show
    // about 140 a second. A message dropped because the connection is not open is counted too.
    if (stats.measuring) ++stats.sent;
  }

  Stats stats;
  double measuredSeconds = 0;
  std::string adminHost, adminPort;                  // the server's metrics page, when given
  loadgen::MetricSamples serverBefore, serverAfter;  // read there around the measured run
  std::vector<std::unique_ptr<Room>> rooms;
  std::vector<std::unique_ptr<Client>> clients;

 private:
  // Loop thread only, since every request of a client is encoded into the same buffer.
  void send(Client& c, const protocol::RoomRequest& request) {
    if (!c.connection) return;
    protocol::encodeFrameInto(request, c.encoded);
    c.connection->send(c.encoded);
  }

  // Makes the client's first connection and, when the server names another node, its next one to
  // the host and port now stored in the client. Joining starts over from authentication each time.
  void open(Client& c) {
    // The call may come from inside the old socket's own `received` callback. Destroying the
    // socket here would pull the running callback and the read buffer out from under it, so the
    // loop deletes it later.
    if (c.connection) {
      c.connection->close();
      c.loop->retire(std::move(c.connection));
    }
    // The `closed` callback keeps its own copy of this number. Once a second connection is opened,
    // a late report from the first compares 1 with 2 and is not counted as an error.
    const uint64_t generation = ++c.generation;
    loadgen::LeanWebSocketCallbacks callbacks;
    callbacks.opened = [this, &c] {
      // Minted afresh for each connection. An hour outlasts the longest run, 60 seconds of setup
      // and 600 measured.
      const auto expiry = protocol::WallClock::now() + std::chrono::hours(1);
      send(c, protocol::Authenticate{
                  "ludo-load",
                  "load",
                  c.user,
                  {{"username", c.user}, {"Token", protocol::mintRealtimeToken(secret_, c.user, expiry)}},
                  c.user});
    };
    callbacks.received = [this, &c](std::string_view message) { onMessage(c, message); };
    callbacks.closed = [this, &c, generation](std::string) {
      if (!stats.stopping && generation == c.generation) ++stats.errors;
    };
    // `closed` may run before this constructor returns, while c.connection is still null, so that
    // callback must not use the connection.
    c.connection = std::make_unique<loadgen::LeanWebSocket>(*c.loop, c.host, c.port, "/realtime", std::move(callbacks));
  }

  void onMessage(Client& c, std::string_view message) {
    // One WebSocket message can carry several frames. If it cannot be split, the whole message is
    // skipped and counts as one error.
    if (!protocol::splitFrames(message, c.frames)) {
      ++stats.errors;
      return;
    }
    for (const auto frame : c.frames) onFrame(c, frame);
  }

  void onFrame(Client& c, std::string_view frame) {
    protocol::decodeRoomReply(frame, c.decoded);
    if (!c.decoded.message) {
      ++stats.errors;
      return;
    }
    // Drives a client from authentication to its room and then takes in the relayed events. Reply
    // types without a branch here are ignored.
    std::visit(
        [&](const auto& m) {
          using M = std::decay_t<decltype(m)>;
          if constexpr (std::is_same_v<M, protocol::Authenticated>) {
            c.authenticated = true;
            // Seat 0 creates the room and the others join it, but they may authenticate before it
            // exists. So joining is tried twice: here, and again when the creator reports the room
            // made.
            if (c.seat == 0) {
              protocol::RoomOptions options;
              options.maxPlayers = kClientsPerRoom;
              options.playerTtlMs = 30'000;
              options.emptyRoomTtlMs = 60;
              options.customProperties = {{"m", protocol::Value{std::string("ClassicFourPlayer100")}}};
              options.lobbyProperties = {"m", "v"};
              send(c, protocol::CreateRoom{c.room->name, options});
            } else {
              maybeJoin(c);
            }
          } else if constexpr (std::is_same_v<M, protocol::RoomJoined>) {
            c.inRoom = true;
            // run() waits for this to reach the number of clients before it starts any traffic.
            ++joined_;
            if (c.seat == 0) {
              std::vector<Client*> waiting;
              {
                // `created` is set before the others are woken, so none can miss it. Seat 2, if it
                // authenticated too early, joins through the posted call; if it authenticates
                // later, it sees the flag itself. The posting is done after the lock is released,
                // as maybeJoin takes the same mutex on other threads.
                std::lock_guard lock(c.room->mutex);
                c.room->created = true;
                for (auto* other : c.room->clients)
                  if (other != &c) waiting.push_back(other);
              }
              for (auto* other : waiting) other->loop->post([this, other] { maybeJoin(*other); });
            }
          } else if constexpr (std::is_same_v<M, protocol::RoomElsewhere>) {
            // Splits HOST:PORT at the last colon. The new address replaces the one the client
            // entered through.
            const auto colon = m.address.rfind(':');
            c.host = m.address.substr(0, colon);
            c.port = static_cast<uint16_t>(std::strtoul(m.address.c_str() + colon + 1, nullptr, 10));
            open(c);  // authenticates there, then joins again
          } else if constexpr (std::is_same_v<M, protocol::EventReceived>) {
            if (!stats.measuring) return;
            const auto* text = std::get_if<std::string>(&m.content);
            if (!text) return;
            // "seat;sent-at-micros;number"
            const size_t first = text->find(';');
            const size_t second = text->find(';', first + 1);
            const int64_t sentAt = std::strtoll(text->c_str() + first + 1, nullptr, 10);
            // Sent at 1,000,000 and received at 1,000,850 gives a sample of 850. Without the clamp
            // a negative difference would wrap to a huge value; 32 bits of microseconds hold about
            // 71 minutes, far more than a run.
            c.samples.push_back(static_cast<uint32_t>(std::max<int64_t>(0, nowMicros() - sentAt)));
            ++stats.received;
            if (second != std::string::npos) {
              const uint64_t number = std::strtoull(text->c_str() + second + 1, nullptr, 10);
              auto expected = std::find_if(c.expected.begin(), c.expected.end(),
                                           [&](const Expected& e) { return e.sender == m.sender && e.code == m.code; });
              // The first event of this sender and code only sets the baseline; the numbers before
              // it are not counted as lost.
              if (expected == c.expected.end()) {
                c.expected.push_back({m.sender, m.code, number + 1});
              } else {
                // With 7 expected, receiving 9 adds 2 to the lost events and expects 10 next. If 8
                // still arrives late, nothing changes: it stays counted as lost. Events missing at
                // the very end go unnoticed, as no higher number follows them.
                if (number > expected->next) stats.lost += number - expected->next;
                expected->next = std::max(expected->next, number + 1);
              }
            }
          } else if constexpr (std::is_same_v<M, protocol::OperationFailed> ||
                               std::is_same_v<M, protocol::Disconnect>) {
            // The request is not sent again, so a refused create or join also keeps the setup from
            // finishing.
            ++stats.errors;
          }
        },
        *c.decoded.message);
  }

  // Called on the client's own loop both after it authenticates and after the room is created;
  // whichever call finds both conditions met sends the one request.
  void maybeJoin(Client& c) {
    if (c.inRoom || !c.authenticated) return;
    {
      std::lock_guard lock(c.room->mutex);
      // Leaves `authenticated` set, so the call posted by the creator can still join.
      if (!c.room->created) return;
    }
    send(c, protocol::JoinRoom{c.room->name, protocol::JoinMode::Join});
    c.authenticated = false;  // ask only once
  }

  void startTraffic(Client& c) {
    // Seeded from the user name, so clients differ from one another while the same name gets the
    // same phases again with the same standard library. Without the spread all clients would send
    // at the same instants and the latencies would show bursts.
    std::mt19937 random(static_cast<uint32_t>(std::hash<std::string>{}(c.user)));
    c.samples.reserve(256);
    for (const auto& [traffic, period] : {std::pair{Traffic::Heartbeat, kHeartbeat}, std::pair{Traffic::Move, kMove},
                                          std::pair{Traffic::Ping, kPing}}) {
      const auto phase =
          std::chrono::milliseconds(std::uniform_int_distribution<int64_t>(0, period.count() - 1)(random));
      c.loop->at(EpollLoop::Clock::now() + phase, [c = &c, kind = traffic] { c->generator->onTimer(*c, kind); });
    }
  }

  std::vector<std::pair<std::string, uint16_t>> servers_;
  std::string secret_;
  int rooms_;
  int firstRoom_;
  std::atomic<int> joined_{0};
};

// Resident memory of a process from Linux's /proc, in kB. The number follows the six characters of
// "VmRSS:"; strtol skips the blanks before it and stops at the unit. Returns -1 when the process
// or the line is not there.
long residentKb(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// Takes microseconds sorted in ascending order and returns milliseconds. With 200 samples, p =
// 0.99 picks index 198, the second largest; the clamp keeps p = 1 inside the list. An empty list
// gives 0.
double percentile(std::vector<uint32_t>& sorted, double p) {
  if (sorted.empty()) return 0;
  const size_t index = std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
  return sorted[index] / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"ludo-loadgen: rooms of four clients playing a match's traffic against ludo-server", "ludo-loadgen"};
  cli.set_version_flag("--version", ludo::protocol::versionLine("ludo-loadgen"));
  cli.failure_message([](const CLI::App*, const CLI::Error& e) {
    return std::string("ludo-loadgen: ") + e.what() + "\nRun with --help for more information.\n";
  });
  std::string server, secretFile;
  int rooms = 10, seconds = 10, threads = 4, serverPid = 0, firstRoom = 0;
  bool json = false;
  cli.add_option("--server", server, "HOST:PORT of a ludo-server on loopback; several, comma-separated, for a cluster")
      ->required();
  cli.add_option("--secret-file", secretFile, "the server's realtime secret (to mint tokens)")->required();
  cli.add_option("--rooms", rooms, "rooms of 4 clients (1 to 5000)")->check(CLI::Range(1, 5000));
  cli.add_option("--seconds", seconds, "measured seconds (1 to 600)")->check(CLI::Range(1, 600));
  cli.add_option("--threads", threads, "client I/O threads (1 to 32)")->check(CLI::Range(1, 32));
  cli.add_option("--first-room", firstRoom, "number of the first room, so several generators can share a server")
      ->check(CLI::Range(0, 1'000'000));
  cli.add_option("--server-pid", serverPid, "the server's pid, to report its memory per connection");
  cli.add_flag("--json", json, "print one line of JSON");
  std::string admin;
  cli.add_option("--admin", admin, "the server's --admin HOST:PORT: adds the server's own relay figures");
  bool mixed = false;
  std::string dataDir;
  loadgen::MixedOptions mixedOptions;
  cli.add_flag("--mixed", mixed, "add REST players and abusive clients (needs --data)");
  cli.add_option("--data", dataDir, "the server's data directory: its outbox and database");
  cli.add_option("--rest-clients", mixedOptions.restClients, "REST players (0 to 64)")->check(CLI::Range(0, 64));
  cli.add_option("--abusers", mixedOptions.abusers, "abusive clients (0 to 64)")->check(CLI::Range(0, 64));
  // Help and --version exit 0; a usage error says why on standard error and exits 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) { return cli.exit(e) == 0 ? 0 : 2; }
  if (mixed && dataDir.empty()) {
    std::fprintf(stderr, "ludo-loadgen: --mixed needs --data, the server's data directory\n");
    return 2;
  }

  std::vector<std::string> servers;
  // The bound is <= so that an empty part after a trailing comma is kept and then refused below.
  // For "a:1,b:2" the parts start at 0 and 4, and `at` ends at 8, past the size of 7. There is
  // always at least one part, so servers.front() exists.
  for (size_t at = 0; at <= server.size();) {
    const auto comma = std::min(server.find(',', at), server.size());
    servers.push_back(server.substr(at, comma - at));
    at = comma + 1;
  }
  std::vector<std::pair<std::string, uint16_t>> endpoints;
  for (const auto& one : servers) {
    const auto colon = one.rfind(':');
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(one.substr(0, colon == std::string::npos ? 0 : colon), ec);
    const unsigned long port = colon == std::string::npos ? 0 : std::strtoul(one.c_str() + colon + 1, nullptr, 10);
    // Only numeric IPv4 loopback addresses pass, so a name such as localhost is refused. The port
    // is checked before it is narrowed to 16 bits, where 70000 would turn into 4464.
    if (colon == std::string::npos || ec || !address.is_v4() || !address.is_loopback() || port == 0 || port > 65535) {
      std::fprintf(stderr,
                   "ludo-loadgen: --server must be loopback HOST:PORTs such as 127.0.0.1:8080,127.0.0.1:8081\n");
      return 2;
    }
    endpoints.emplace_back(address.to_string(), static_cast<uint16_t>(port));
  }
  server = servers.front();  // the REST players of --mixed use the first
  const auto colon = server.rfind(':');
  std::ifstream in(secretFile);
  // Trailing whitespace is dropped next, because a newline at the end of the file would otherwise
  // become part of the key that signs the tokens. A file that cannot be opened reads as empty and
  // ends in the same error.
  std::string secret((std::istreambuf_iterator<char>(in)), {});
  while (!secret.empty() && std::isspace(static_cast<unsigned char>(secret.back()))) secret.pop_back();
  if (secret.empty()) {
    std::fprintf(stderr, "ludo-loadgen: cannot read the secret from %s\n", secretFile.c_str());
    return 2;
  }

  // Taken before this process opens any connection, as the baseline for the memory figures.
  const long idleKb = serverPid ? residentKb(serverPid) : -1;
  std::unique_ptr<loadgen::MixedLoad> mixedLoad;
  if (mixed) {
    mixedOptions.host = server.substr(0, colon);
    mixedOptions.port = server.substr(colon + 1);
    mixedOptions.secret = secret;
    mixedOptions.outbox = std::filesystem::path(dataDir) / "outbox";
    mixedLoad = std::make_unique<loadgen::MixedLoad>(mixedOptions);
    mixedLoad->start();
  }
  LoadGenerator generator(endpoints, secret, rooms, threads, firstRoom);
  if (!admin.empty()) {
    const auto adminColon = admin.rfind(':');
    if (adminColon == std::string::npos) {
      std::fprintf(stderr, "ludo-loadgen: --admin wants the server's admin HOST:PORT\n");
      return 2;
    }
    generator.adminHost = admin.substr(0, adminColon);
    generator.adminPort = admin.substr(adminColon + 1);
  }
  // Written by the sampler thread and read only after it is joined, so it needs no atomic. It
  // stays -1 without a pid or when the setup fails.
  long loadedKb = -1;
  std::thread sampler;
  if (serverPid) {
    // Sample the server's memory in the middle of the measured run, all clients connected.
    sampler = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::seconds(2));
      // Must watch `stopping` as well: after a failed setup `measuring` never becomes true, and
      // the join in main would wait forever.
      while (!generator.stats.measuring && !generator.stats.stopping)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (!generator.stats.stopping) loadedKb = residentKb(serverPid);
    });
  }
  const bool ready = generator.run(seconds);
  if (sampler.joinable()) sampler.join();
  if (mixed) {
    mixedLoad->stop();
    const long endKb = serverPid ? residentKb(serverPid) : -1;
    std::string error;
    // Compared only after the REST players have been told to stop and the rooms are closed.
    const long mismatches = loadgen::ledgerMismatches(std::filesystem::path(dataDir) / "backend.sqlite", error);
    auto figures = mixedLoad->figures();
    std::sort(figures.restMicros.begin(), figures.restMicros.end());
    auto& samples = generator.stats.latencyMicros;
    std::sort(samples.begin(), samples.end());
    // Becomes the inside of a JSON object, such as "a":3,"b":5, with no comma before the first
    // entry.
    std::string attacks;
    for (const auto& [name, times] : figures.attacks)
      attacks += (attacks.empty() ? "" : ",") + ("\"" + name + "\":" + std::to_string(times));
    std::printf(
        "{\"seconds\":%.1f,\"rooms\":%d,\"room_p50_ms\":%.3f,\"room_p99_ms\":%.3f,\"room_max_ms\":%.3f,"
        "\"room_samples\":%zu,\"room_errors\":%llu,\"ready\":%s,\"rest_calls\":%llu,\"rest_p50_ms\":%.3f,"
        "\"rest_p99_ms\":%.3f,\"rest_errors\":%llu,\"sign_ups\":%llu,\"sign_ins\":%llu,\"fees\":%llu,"
        "\"results\":%llu,\"attacks\":{%s},\"server_rss_kb_start\":%ld,\"server_rss_kb_loaded\":%ld,"
        "\"server_rss_kb_end\":%ld,\"ledger_mismatches\":%ld%s}\n",
        generator.measuredSeconds, rooms, percentile(samples, 0.50), percentile(samples, 0.99),
        samples.empty() ? 0.0 : samples.back() / 1000.0, samples.size(),
        static_cast<unsigned long long>(generator.stats.errors.load()), ready ? "true" : "false",
        static_cast<unsigned long long>(figures.restCalls), percentile(figures.restMicros, 0.50),
        percentile(figures.restMicros, 0.99), static_cast<unsigned long long>(figures.restErrors),
        static_cast<unsigned long long>(figures.signUps), static_cast<unsigned long long>(figures.signIns),
        static_cast<unsigned long long>(figures.fees), static_cast<unsigned long long>(figures.results),
        attacks.c_str(), idleKb, loadedKb, endKb, mismatches,
        error.empty() ? "" : (",\"audit_error\":\"" + error + "\"").c_str());
    std::fflush(stdout);
    // Stricter than the plain run: wrong ledgers, REST errors or room errors each give exit code
    // 1, even when all rooms were set up.
    return ready && mismatches == 0 && figures.restErrors == 0 && generator.stats.errors == 0 ? 0 : 1;
  }

  auto& samples = generator.stats.latencyMicros;
  // percentile() needs ascending order, and the maximum is read from the back.
  std::sort(samples.begin(), samples.end());
  const int clients = rooms * kClientsPerRoom;
  // Avoids dividing by zero when nothing was measured.
  const double elapsed = generator.measuredSeconds > 0 ? generator.measuredSeconds : 1;
  // An unfinished setup counts as an error of its own, so the output cannot show zero errors for a
  // run that never started.
  const uint64_t errors = generator.stats.errors + (ready ? 0 : 1);
  // Growth from 50,000 to 90,000 kB with 400 clients gives 100 kB each; -1 when either reading is
  // missing. The pid is one process while `clients` counts everyone, so for a cluster this is not
  // the cost on that node.
  const double perConnectionKb = (idleKb > 0 && loadedKb > 0) ? static_cast<double>(loadedKb - idleKb) / clients : -1;
  std::string serverSide;
  if (!admin.empty()) {
    const auto& before = generator.serverBefore;
    const auto& after = generator.serverAfter;
    const double relayed = loadgen::delta(before, after, "ludo_relayed_messages_total");
    const double writes = loadgen::delta(before, after, "ludo_websocket_writes_total");
    char text[512];
    // If the admin page could not be read, the differences come out as 0 and the connection and
    // room counts as -1. Those two are levels rather than differences, read while the clients were
    // still connected.
    std::snprintf(text, sizeof text,
                  ",\"server_relayed_per_second\":%.0f,\"server_writes_per_second\":%.0f,"
                  "\"server_frames_per_write\":%.2f,\"server_relay_p99_ms_at_most\":%g,"
                  "\"server_websocket_connections\":%.0f,\"server_rooms\":%.0f",
                  relayed / elapsed, writes / elapsed, writes > 0 ? relayed / writes : 0,
                  loadgen::histogramQuantileMs(before, after, "ludo_relay_latency_seconds", 0.99),
                  after.contains("ludo_websocket_connections") ? after.at("ludo_websocket_connections") : -1,
                  after.contains("ludo_rooms") ? after.at("ludo_rooms") : -1);
    serverSide = text;
  }
  if (json) {
    std::printf(
        "{\"rooms\":%d,\"clients\":%d,\"seconds\":%.1f,\"messages_per_second\":%.0f,\"sent_per_second\":%.0f,"
        "\"p50_ms\":%.3f,\"p99_ms\":%.3f,\"max_ms\":%.3f,\"samples\":%zu,\"errors\":%llu,\"lost\":%llu,\"ready\":%s,"
        "\"server_rss_kb\":%ld,\"server_rss_kb_per_connection\":%.1f%s}\n",
        rooms, clients, elapsed, generator.stats.received / elapsed, generator.stats.sent / elapsed,
        percentile(samples, 0.50), percentile(samples, 0.99), samples.empty() ? 0.0 : samples.back() / 1000.0,
        samples.size(), static_cast<unsigned long long>(errors),
        static_cast<unsigned long long>(generator.stats.lost.load()), ready ? "true" : "false", loadedKb,
        perConnectionKb, serverSide.c_str());
  } else {
    std::printf("%d clients in %d rooms: %.0f messages/s relayed, p50 %.2f ms, p99 %.2f ms, %llu errors\n", clients,
                rooms, generator.stats.received / elapsed, percentile(samples, 0.50), percentile(samples, 0.99),
                static_cast<unsigned long long>(errors));
  }
  std::fflush(stdout);
  // Errors and lost events are printed but do not change the exit code here; only an unfinished
  // setup does.
  return ready ? 0 : 1;
}
