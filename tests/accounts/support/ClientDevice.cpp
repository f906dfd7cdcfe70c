/*
 * Builds a simulated phone whose services talk over HTTPS to a given origin, and drives it by
 * ticking frames. Opening creates the device, makes it current, then layers an HTTP client, an
 * account client and a recorder; closing undoes this, and a restart does both on the same folder.
 * The helpers send a request, then run frames until its callback has set a flag. The raw pointers
 * to the HTTP client and the recorder hold until the next close.
 */
#include "tests/accounts/support/ClientDevice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "core/StaticUrlScript.h"
#include "platform/services/Services.h"

namespace ludo::testing {

ClientDevice::ClientDevice(const LudoServerProcess& server, const std::string& name)
    : ClientDevice(server.origin(), server.caFile(), name) {}

ClientDevice::ClientDevice(const std::string& origin, const std::string& caFile, const std::string& name)
    : origin_(origin), caFile_(caFile), name_(name) {
  char pattern[] = "/tmp/ludo-phone-XXXXXX";
  dataDir = ::mkdtemp(pattern);
  open();
}

void ClientDevice::open() {
  engine::DeviceOptions options;
  options.name = name_;
  options.dataDir = dataDir;
  device = std::make_unique<engine::Device>(options);
  scope = std::make_unique<engine::Device::Scope>(*device);
  platform::HttpClientOptions httpOptions;
  httpOptions.caFile = caFile_;
  auto& services = device->services();
  http = &services.http.emplace<platform::HttpClient>(device->mainThread(), httpOptions);
  accounts = std::make_unique<platform::HttpAccountClient>(*http, origin_ + "/account/", "4C7E2");
  recorder = &services.accounts.emplace<RecordingAccountClient>(*accounts);
  // The server answers both REST hosts under one /api/ prefix.
  StaticUrlScript::base_URL = origin_ + "/api/";
  StaticUrlScript::base_URL2 = origin_ + "/api/";
}

ClientDevice::~ClientDevice() {
  // The device goes first, so nothing in it still uses the folder when that is removed.
  close();
  std::error_code ignored;
  std::filesystem::remove_all(dataDir, ignored);
}

void ClientDevice::close() {
  auto& services = device->services();
  services.http.reset();  // no answer may arrive while the device goes
  // The recorder goes before the client it wraps, because it holds a plain reference to it.
  services.accounts.reset();
  accounts.reset();
  scope.reset();
  device.reset();
}

void ClientDevice::restart() {
  close();
  open();
}

// The condition is tested before the first tick, so one that already holds runs no frame. The 20
// second limit is real time, while each tick moves the device by 1/60 s whatever the real time
// spent.
bool ClientDevice::runUntil(const std::function<bool()>& done) {
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    device->tick(1.0 / 60.0);
    // Frames run much faster than real time, so a pending request gets a short real pause for its
    // answer to arrive.
    if (http->inFlight() > 0) usleep(500);
  }
  return true;
}

void ClientDevice::runFrames(int frames) {
  for (int i = 0; i < frames; ++i) device->tick(1.0 / 60.0);
}

void ClientDevice::settle() {
  // An answer delivered in a frame may send the next request (queued writes
  // go out one by one), so settle only when a round of frames sends nothing.
  for (int round = 0; round < 100; ++round) {
    EXPECT_TRUE(runUntil([&] { return http->inFlight() == 0; }));
    // If these two frames deliver an answer that sends another request, the count is above zero
    // again and a new round starts.
    runFrames(2);
    if (http->inFlight() == 0) return;
  }
  ADD_FAILURE() << "requests kept following each other for 100 rounds";
}

std::string ClientDevice::signInDevice(const std::string& customId) {
  std::string id;
  bool done = false;
  accounts->loginWithCustomId(
      customId, platform::AccountCreation::CreateWhenMissing,
      [&](const platform::LoginResult& r) {
        id = r.playFabId;
        done = true;
      },
      [&](const platform::AccountError& e) {
        ADD_FAILURE() << e.errorMessage;
        // A failure also ends the wait, so the test fails at once with the error text and the
        // returned id stays empty.
        done = true;
      });
  EXPECT_TRUE(runUntil([&] { return done; }));
  return id;
}

platform::UserDataRecords ClientDevice::readRecords(const std::string& playFabId) {
  platform::UserDataRecords records;
  bool done = false;
  accounts->getUserData(
      playFabId,
      [&](const platform::UserDataRecords& r) {
        records = r;
        done = true;
      },
      [&](const platform::AccountError& e) {
        ADD_FAILURE() << e.errorMessage;
        done = true;
      });
  EXPECT_TRUE(runUntil([&] { return done; }));
  return records;
}

}  // namespace ludo::testing
