/*
 * Counts a cooldown down against server time and keeps its end in the preferences. GetTime has to
 * be called to begin polling; each answer refreshes the server clock and, while TimerOn is 1,
 * corrects the remaining milliseconds that update lowers frame by frame. StartTimer needs both
 * TimerOn at 1 and a known server time, and stores the new end at once. When the rest reaches
 * zero, update moves TimerOn to 2 and saves that state.
 */
#include "rewards/RewaredAdTimer.h"

#include <chrono>
#include <cmath>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "platform/accounts/AccountClient.h"
#include "platform/services/Services.h"

namespace ludo {

namespace {

constexpr const char* kFirstTime = "FirstTime";
constexpr const char* kTimerOn = "Mode_1_TimerOn";
constexpr const char* kTimerKeyName = "upgradeTimerKey";
constexpr std::int64_t kTicksPerMillisecond = 10'000;
constexpr std::int64_t kTicksAt1970 = 621'355'968'000'000'000LL;
// A stored instant is the binary form of a date-time: the tick count in the
// low 62 bits, its kind (1: UTC) in the top two.
constexpr std::uint64_t kTickBits = (std::uint64_t{1} << 62) - 1;
constexpr std::uint64_t kUtcKind = std::uint64_t{1} << 62;

std::string twoDigits(long long v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

RewaredAdTimer*& RewaredAdTimer::Instance() { return engine::Device::current().statics<RewaredAdTimer*>(); }

RewaredAdTimer& RewaredAdTimer::ensure() {
  if (Instance()) return *Instance();
  engine::Object* holder = engine::Object::create("RewaredAdTimer");
  holder->dontDestroyOnLoad();
  return *holder->addComponent<RewaredAdTimer>();
}

void RewaredAdTimer::awake() {
  if (Instance() && Instance() != this) {
    // The duplicate leaves before touching the preferences, and the check in onDestroy keeps the
    // first instance registered.
    engine::Object::destroy(&gameObject());  // one timer per run
    return;
  }
  Instance() = this;
  gameObject().dontDestroyOnLoad();
  engine::Prefs& prefs = device().prefs();
  // Zero sends the first server answer of this run through CheckFirstTime, which picks up the
  // stored end. The flag then becomes 2, and later answers only recompute.
  prefs.setInt(kFirstTime, 0);
  TimerValue = 3600;
  if (prefs.hasKey(kTimerOn)) {
    TimerOn = prefs.getInt(kTimerOn, 0);
  } else {
    TimerOn = 0;
    prefs.setInt(kTimerOn, 0);
  }
  if (prefs.hasKey(kTimerKeyName)) {
    upgradeTimerKey = prefs.getString(kTimerKeyName, upgradeTimerKey);
  } else {
    prefs.setString(kTimerKeyName, upgradeTimerKey);
  }
}

void RewaredAdTimer::onDestroy() {
  if (Instance() == this) Instance() = nullptr;
}

// [SECTION] Server time

void RewaredAdTimer::GetTime() {
  // Cancelling first keeps a repeated call from running two polls side by side; the zero delay
  // asks for the time without waiting a full interval.
  cancelInvoke("ServerTime");
  invokeRepeating("ServerTime", 0, kPollSeconds, [this] { requestServerTime(); });
}

void RewaredAdTimer::requestServerTime() {
  platform::AccountClient* accounts = device().services().accounts.get();
  if (!accounts) {
    serverTimeGet = false;
    return;
  }
  const auto alive = lifetime().watch();  // answers after the component is gone are dropped
  accounts->getServerTime(
      [this, alive](const platform::AccountClient::ServerTime& time) {
        if (alive.expired()) return;
        const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
        serverTime = kTicksAt1970 + sinceEpoch.count() * kTicksPerMillisecond;
        // Belongs to serverTime and must change together with it, since serverNow adds the time
        // elapsed since this moment.
        serverTimeAt_ = device().time().unscaledTime();
        serverTimeGet = true;
        engine::Prefs& prefs = device().prefs();
        if (prefs.hasKey(kFirstTime) && prefs.getInt(kFirstTime, -1) == 0) {
          prefs.setInt(kFirstTime, 2);
          CheckFirstTime();
        } else {
          recompute();
        }
      },
      [this, alive](const platform::AccountError&) {
        if (!alive.expired()) serverTimeGet = false;
      });
}

std::int64_t RewaredAdTimer::serverNow() const {
  const double since = device().time().unscaledTime() - serverTimeAt_;
  // With 2.5 seconds since the answer, this adds 2500 ms, or 25,000,000 ticks.
  return serverTime + static_cast<std::int64_t>(since * 1000.0) * kTicksPerMillisecond;
}

// Restores the end of a cooldown that was running before a restart. With no readable end stored, a
// full cooldown counts from the latest answer: 3600 s is 36,000,000,000 ticks, which is why the
// product is widened to 64 bits.
void RewaredAdTimer::CheckFirstTime() {
  if (TimerOn != 1) return;
  upgradeTimerEndTimestamp =
      ReadTimestamp(upgradeTimerKey, serverTime + std::int64_t{TimerValue} * 1000 * kTicksPerMillisecond);
  recompute();
}

// Each answer sets the rest from the stored end and the server's clock, so
// time the app spent in the background or asleep is counted too.
void RewaredAdTimer::recompute() {
  // An end of 0 means none is known; subtracting from it would give a hugely negative rest, and
  // update would end the cooldown at once.
  if (TimerOn != 1 || upgradeTimerEndTimestamp == 0) return;
  milliseconds = static_cast<double>((upgradeTimerEndTimestamp - serverTime) / kTicksPerMillisecond);
}

// [SECTION] Countdown

void RewaredAdTimer::StartTimer(int seconds) {
  if (TimerOn != 1 || !serverTimeGet) return;
  // Uses the advanced clock, because the last answer may already be several seconds old and would
  // make the cooldown too short.
  const std::int64_t now = serverNow();
  upgradeTimerEndTimestamp = now + std::int64_t{seconds} * 1000 * kTicksPerMillisecond;
  milliseconds = static_cast<double>((upgradeTimerEndTimestamp - now) / kTicksPerMillisecond);
  WriteTimestamp(upgradeTimerKey, upgradeTimerEndTimestamp);
}

void RewaredAdTimer::update() {
  if (TimerOn != 1 || !serverTimeGet) return;
  milliseconds -= device().time().unscaledDeltaTime() * 1000.0;
  if (milliseconds > 0) {
    simpleFormatted = GetRemainingTime(milliseconds);
    Timeformat = simpleFormatted;
    return;
  }
  // Leaving state 1 makes the guard above stop later frames, so the end is handled once.
  TimerOn = 2;
  simpleFormatted = "00:00:00";
  device().prefs().setInt(kTimerOn, 2);
}

std::string RewaredAdTimer::GetRemainingTime(double x) {
  // Fractions of a second are cut off: 3,599,500 ms becomes 3599 s and reads 00:59:59.
  const auto total = static_cast<long long>(x / 1000.0);
  return twoDigits((total / 3600) % 24) + ":" + twoDigits((total / 60) % 60) + ":" + twoDigits(total % 60);
}

void RewaredAdTimer::onApplicationPause(bool paused) {
  if (TimerOn != 1 || !serverTimeGet) return;
  // Pausing saves the end and resuming reads it back; the remaining milliseconds are corrected
  // only by the next server answer.
  if (paused)
    WriteTimestamp(upgradeTimerKey, upgradeTimerEndTimestamp);
  else
    upgradeTimerEndTimestamp =
        ReadTimestamp(upgradeTimerKey, serverTime + std::int64_t{TimerValue} * 1000 * kTicksPerMillisecond);
}

// [SECTION] Stored end time

std::int64_t RewaredAdTimer::ReadTimestamp(const std::string& key, std::int64_t defaultValue) const {
  const std::string text = device().prefs().getString(key, "0");
  std::uint64_t binary = 0;
  try {
    // Text without a leading number, or one out of range, throws and yields the default.
    binary = static_cast<std::uint64_t>(std::stoll(text));
  } catch (const std::exception&) {
    engine::debugLogWarning("The stored end of the video cooldown is not a number");
    return defaultValue;
  }
  // Zero is also what a missing key reads as, so it stands for no stored end.
  if (binary == 0) return defaultValue;
  return static_cast<std::int64_t>(binary & kTickBits);
}

void RewaredAdTimer::WriteTimestamp(const std::string& key, std::int64_t ticks) {
  // The kind bit sits below the sign bit, so the value stays positive as a signed number and
  // ReadTimestamp can parse it and mask the kind off again.
  const std::uint64_t binary = (static_cast<std::uint64_t>(ticks) & kTickBits) | kUtcKind;
  device().prefs().setString(key, std::to_string(static_cast<long long>(binary)));
}

}  // namespace ludo
