// One simulated phone for client tests against a real ludo-server: an engine
// Device (prefs and credentials in a temporary directory, virtual clock) with
// its HTTP client and its account client (a write recorder around the HTTPS
// one) among its services, and the REST client's addresses pointed at the server.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Device.h"
#include "platform/accounts/HttpAccountClient.h"
#include "platform/http/HttpClient.h"
#include "tests/accounts/support/RecordingAccountClient.h"
#include "tests/platform/http/support/LudoServerProcess.h"

namespace ludo::testing {

class ClientDevice {
 public:
  explicit ClientDevice(const LudoServerProcess& server, const std::string& name = "phone");
  // Against any HTTPS origin ("https://127.0.0.1:<port>") whose certificate is in `caFile`.
  ClientDevice(const std::string& origin, const std::string& caFile, const std::string& name = "phone");
  ~ClientDevice();

  // Ends the app and starts it again on the same data folder, as a restart
  // of the phone would: prefs and credentials stay, the sessions in memory go.
  void restart();

  // Runs frames of 1/60 s until `done` holds (bounded); false when it never did.
  bool runUntil(const std::function<bool()>& done);
  // Runs `frames` frames.
  void runFrames(int frames);
  // Runs frames until no request is in flight and its callbacks have run.
  void settle();
  // Signs in with a device id (creating the account) and returns the account id.
  std::string signInDevice(const std::string& customId);
  // Reads a player's records from the backend.
  platform::UserDataRecords readRecords(const std::string& playFabId);

  std::filesystem::path dataDir;
  std::unique_ptr<engine::Device> device;
  std::unique_ptr<engine::Device::Scope> scope;
  platform::HttpClient* http = nullptr;  // the device's, in its services
  std::unique_ptr<platform::HttpAccountClient> accounts;
  RecordingAccountClient* recorder = nullptr;  // the device's account client, around `accounts`

 private:
  void open();
  void close();

  std::string origin_, caFile_, name_;
};

}  // namespace ludo::testing
