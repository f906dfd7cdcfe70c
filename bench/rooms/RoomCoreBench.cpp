// How fast the room core and the frame codec relay a match's events, without
// sockets: the share of a server core the rules themselves cost.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "protocol/FrameCodec.h"
#include "protocol/RealtimeToken.h"
#include "server/rooms/RoomServer.h"

// Every allocation of the program is counted, so a benchmark can say how many one relay costs.
std::atomic<uint64_t> allocations{0};

namespace {

using namespace ludo;
using namespace std::chrono_literals;

constexpr const char* kSecret = "bench-secret";

// `rooms` full rooms of four, ready to play.
struct Table {
  explicit Table(int rooms) : core(server::RoomServerConfig{kSecret}) {
    for (int r = 0; r < rooms; ++r)
      for (int s = 0; s < 4; ++s) {
        const server::ConnectionId id = static_cast<server::ConnectionId>(r * 4 + s + 1);
        const std::string user = "u" + std::to_string(id);
        core.open(id, now);
        core.receive(id,
                     protocol::Authenticate{
                         "app", "1.4", user, {{"Token", protocol::mintRealtimeToken(kSecret, user, now + 1h)}}, user},
                     now);
        if (s == 0)
          core.receive(
              id,
              protocol::CreateRoom{"r" + std::to_string(r), protocol::RoomOptions{4, 30'000, 60, true, true, {}, {}}},
              now);
        else
          core.receive(id, protocol::JoinRoom{"r" + std::to_string(r), protocol::JoinMode::Join}, now);
      }
    core.outbox().take();
  }
  server::RoomServer core;
  protocol::WallClock::time_point now{std::chrono::seconds(1'800'000'000)};
};

void RelayHeartbeatThroughTheCore(benchmark::State& state) {
  Table table(static_cast<int>(state.range(0)));
  const std::string frame = protocol::encodeFrame(protocol::RoomRequest{
      protocol::RaiseEvent{183, protocol::Value{std::string("2;1766000000000")}, protocol::Receivers::All}});
  server::ConnectionId id = 1;
  const auto last = static_cast<server::ConnectionId>(state.range(0) * 4);
  size_t delivered = 0;
  std::vector<server::Delivery<protocol::RoomReply>> deliveries;
  const uint64_t allocatedBefore = allocations.load();
  for (auto _ : state) {
    table.core.receiveFrame(id, frame, table.now);
    table.core.outbox().takeInto(deliveries);
    // As the socket layer does: one shared frame per relayed event, whatever the receivers.
    std::shared_ptr<const std::string> encoded;
    for (auto& d : deliveries) {
      if (!encoded) encoded = std::make_shared<const std::string>(protocol::encodeFrame(*d.message));
      benchmark::DoNotOptimize(encoded);
      ++delivered;
    }
    id = id == last ? 1 : id + 1;
  }
  state.counters["deliveries/s"] = benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
  state.counters["allocations/event"] =
      static_cast<double>(allocations.load() - allocatedBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(RelayHeartbeatThroughTheCore)->Arg(1)->Arg(1000);

void DecodeAMoveEvent(benchmark::State& state) {
  const std::string frame = protocol::encodeFrame(protocol::RoomRequest{
      protocol::RaiseEvent{51, protocol::Value{std::string("3;2;6")}, protocol::Receivers::Others}});
  for (auto _ : state) benchmark::DoNotOptimize(protocol::decodeRoomRequest(frame));
}
BENCHMARK(DecodeAMoveEvent);

void CheckARealtimeToken(benchmark::State& state) {
  const auto now = protocol::WallClock::now();
  const std::string token = protocol::mintRealtimeToken(kSecret, "A1B2C3", now + 1h);
  for (auto _ : state) benchmark::DoNotOptimize(protocol::checkRealtimeToken(kSecret, token, "A1B2C3", now));
}
BENCHMARK(CheckARealtimeToken);

}  // namespace

// GCC cannot see that these two replace each other, hence its mismatch warning.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

BENCHMARK_MAIN();
