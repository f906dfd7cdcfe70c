// Fuzzes the room and chat cores' message handling: the input is a script of
// steps for four connections (authenticated up front with genuine tokens, so
// the fuzzer reaches rooms, events and presence rather than the login wall).
// Step: one byte = connection (low 2 bits), action (next 2 bits); then for a
// frame, one length byte and that many bytes. Time moves with every step.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/FrameCodec.h"
#include "protocol/RealtimeToken.h"
#include "server/chat/ChatServer.h"
#include "server/rooms/RoomServer.h"

namespace {

using namespace ludo;
constexpr const char* kSecret = "fuzz-secret";

template <class Core, class Request>
void run(const uint8_t* data, size_t size, Core& core, Request authenticate(const std::string&)) {
  auto now = protocol::WallClock::time_point(std::chrono::seconds(1'800'000'000));
  for (server::ConnectionId id = 1; id <= 4; ++id) {
    core.open(id, now);
    core.receive(id, authenticate("user" + std::to_string(id % 3)), now);  // two share a user id
  }
  size_t i = 0;
  while (i < size) {
    const uint8_t step = data[i++];
    const server::ConnectionId id = 1 + (step & 3);
    switch ((step >> 2) & 3) {
      case 0: {
        const size_t length = i < size ? data[i++] : 0;
        const size_t take = std::min(length, size - i);
        core.receiveFrame(id, std::string_view(reinterpret_cast<const char*>(data + i), take), now);
        i += take;
        break;
      }
      case 1: core.closed(id, now); break;
      case 2:
        core.open(id, now);
        core.receive(id, authenticate("user" + std::to_string(id)), now);
        break;
      case 3:
        now += std::chrono::milliseconds(1 + (step >> 4) * 997);
        core.tick(now);
        break;
    }
    core.outbox().take();
  }
}

protocol::RoomRequest roomLogin(const std::string& user) {
  return protocol::Authenticate{
      "app",
      "1.4",
      user,
      {{"Token", protocol::mintRealtimeToken(kSecret, user,
                                             protocol::WallClock::time_point(std::chrono::seconds(1'900'000'000)))}},
      user};
}
protocol::ChatRequest chatLogin(const std::string& user) { return std::get<protocol::Authenticate>(roomLogin(user)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the core; the rest is the script.
  if (data[0] & 1) {
    server::ChatServer chat(server::ChatServerConfig{kSecret});
    run(data + 1, size - 1, chat, chatLogin);
  } else {
    server::RoomServer rooms(server::RoomServerConfig{kSecret});
    run(data + 1, size - 1, rooms, roomLogin);
  }
  return 0;
}
