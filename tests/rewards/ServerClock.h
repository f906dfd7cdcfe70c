// An account backend that only tells the time: the server's clock is set by
// the test (and may fail), every other call fails. For the tests of the video
// cooldown, which reads nothing else from the backend.
#pragma once

#include <chrono>
#include <memory>

#include "tests/support/FailingAccountClient.h"

namespace ludo::testing {

struct ServerClockState {
  std::chrono::system_clock::time_point now{std::chrono::seconds(1'800'000'000)};
  bool down = false;
  int asked = 0;
};

class ServerClock final : public FailingAccountClient {
 public:
  explicit ServerClock(std::shared_ptr<ServerClockState> state)
      : FailingAccountClient("Unavailable"), state_(std::move(state)) {}

  void getServerTime(Success<ServerTime> ok, Failure f) override {
    ++state_->asked;
    if (state_->down)
      fail(f);
    else
      ok(state_->now);
  }

 private:
  std::shared_ptr<ServerClockState> state_;
};

}  // namespace ludo::testing
