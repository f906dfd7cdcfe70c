// RewaredAdTimer: the one-hour lock of the menu's video button, measured
// against the account backend's clock so that setting the device's clock
// back gains nothing. One per app run (persistent); it polls the server time
// every 10 seconds, keeps the end of a running cooldown in the preferences as
// a server-time instant (so a restart resumes it), counts the rest down on
// frame time between answers, and offers the remaining time as text. The
// menu starts it (TimerOn 0 -> 1) and acknowledges its end (2 -> 0).
// Depends on the engine and the platform's AccountClient.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Component.h"

namespace ludo {

class RewaredAdTimer : public engine::Component {
 public:
  static constexpr double kPollSeconds = 10.0;

  // The instance of the current device; null before one is created.
  static RewaredAdTimer*& Instance();
  // Makes the persistent timer on the current device when there is none, and returns it.
  static RewaredAdTimer& ensure();

  int TimerValue = 3600;  // seconds of one cooldown
  int TimerOn = 0;        // 0 idle, 1 running, 2 just ended (until the menu acknowledges it)
  std::string upgradeTimerKey = "UpgradeTimerKey_0";
  std::int64_t upgradeTimerEndTimestamp = 0;  // ticks of the server's clock; 0 none
  std::int64_t serverTime = 0;                // ticks of the last server-time answer
  bool serverTimeGet = false;
  double milliseconds = 0;  // rest of the cooldown
  std::string simpleFormatted;
  std::string Timeformat;

  void GetTime();                // starts the server-time polling (again)
  void StartTimer(int seconds);  // only while TimerOn is 1 and a server time is known
  // "HH:MM:SS" of `x` milliseconds, whole days dropped.
  static std::string GetRemainingTime(double x);
  // The stored end time as ticks, `defaultValue` when none (or unreadable) is stored.
  std::int64_t ReadTimestamp(const std::string& key, std::int64_t defaultValue) const;
  void WriteTimestamp(const std::string& key, std::int64_t ticks);
  // The server's clock now, in ticks: the last answer plus the frame time since.
  std::int64_t serverNow() const;

  void awake() override;
  void update() override;
  void onDestroy() override;
  void onApplicationPause(bool paused) override;

 private:
  void CheckFirstTime();
  void requestServerTime();
  void recompute();

  double serverTimeAt_ = 0;  // unscaled device time of the last answer
};

}  // namespace ludo
