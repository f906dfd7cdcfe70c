// The fortune wheel. Index: [SECTION] Opening, [SECTION] Lives,
// [SECTION] Spinning, [SECTION] Result, [SECTION] Countdown and reminder.
#include "rewards/FortuneWheelManager.h"

#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/NumberText.h"
#include "core/StaticStrings.h"
#include "engine/AudioSource.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "platform/notifications/Notifications.h"
#include "platform/services/Services.h"
#include "rest/AnswerModels.h"
#include "rest/CoinBalance.h"
#include "rest/RestClient.h"

namespace ludo {

namespace {

void setText(engine::Text* text, const std::string& value) {
  if (text) text->text = value;
}
void play(engine::AudioSource* source) {
  if (source) source->play();
}
// Pads values from 0 to 9, so 7 gives "07" and 12 stays "12". A negative value would come out as
// "0-5", but UpdateFreeTurnTimer returns before formatting one.
std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

FortuneWheelManager*& FortuneWheelManager::Instance() {
  return engine::Device::current().statics<FortuneWheelManager*>();
}

// [SECTION] Opening

void FortuneWheelManager::awake() {
  Instance() = this;
  // The counter starts from the balance the menu shows; every answer of the
  // backend brings the real one.
  _currentCoinsAmount = GameManager::Instance().coinsCount;
  setText(CurrentCoinsText, std::to_string(_currentCoinsAmount));
  _previousCoinsAmount = _currentCoinsAmount;
  for (const auto& sector : Sectors)
    if (sector->ValueTextObject)
      if (auto* label = sector->ValueTextObject->getComponent<engine::Text>()) label->text = sector->RewardValue;
  if (IsFreeTurnEnabled) {
    SetNextFreeTime();
    if (!device().prefs().hasKey(LAST_FREE_TURN_TIME_NAME))
      device().prefs().setString(LAST_FREE_TURN_TIME_NAME, std::to_string(nowTicks()));
  } else {
    show(NextTurnTimerWrapper, false);
  }
}

void FortuneWheelManager::start() {
  started_ = true;
  if (TimeToFreeTurnIndicator)
    if (auto* text = TimeToFreeTurnIndicator->getComponent<engine::Text>()) timeToFreeText = text->text;
  spinControl();
}

void FortuneWheelManager::onEnable() {
  if (DeltaCoinsText) show(&DeltaCoinsText->gameObject(), false);
  // Opening the window again asks for the lives again (the first opening asks in start).
  if (started_ && !requestInFlight_ && !_isStarted) spinControl();
}

void FortuneWheelManager::onDestroy() {
  // A newer wheel may have taken the slot in its awake; clearing it without this check would lose
  // that one.
  if (Instance() == this) Instance() = nullptr;
}

void FortuneWheelManager::spinControl() {
  spinWheelCount();
  show(NextTurnTimerWrapper, false);
}

void FortuneWheelManager::OnBackBtnclick() {
  setText(menuCoinsText, std::to_string(GameManager::Instance().coinsCount));
}

void FortuneWheelManager::ResetTimer() { device().prefs().deleteKey(LAST_FREE_TURN_TIME_NAME); }

// [SECTION] Lives

void FortuneWheelManager::spinWheelCount() {
  const auto alive = lifetime().watch();  // answers after the component is gone are dropped
  RestClient::current().GetSpinLife(
      0,
      [this, alive](const SpinWheelData& answer) {
        if (alive.expired()) return;
        for (const WheelData& row : answer.result_push)
          if (row.status == protocol::rest::kRowMarker) applyLives(row);
      },
      [this, alive](const RestFailure& failure) {
        if (!alive.expired()) failed(failure);
      });
}

void FortuneWheelManager::OnReward() { spinLifeUser(); }

void FortuneWheelManager::spinLifeUser() {
  show(loadingPanel, true);
  const auto alive = lifetime().watch();  // answers after the component is gone are dropped
  RestClient::current().AddSpinLife(
      [this, alive](const SpinWheelData& answer) {
        if (alive.expired()) return;
        show(loadingPanel, false);
        for (const WheelData& row : answer.result_push)
          if (row.status == protocol::rest::kRowMarker) applyLives(row);
      },
      [this, alive](const RestFailure& failure) {
        if (alive.expired()) return;
        show(loadingPanel, false);
        failed(failure);
      });
}

// Takes one row from a lives request, a watched video or a spin and brings the window in line with
// it, lives and countdown first, then the balance. An unreadable balance ends the method early, so
// work needed for every row belongs before that check.
void FortuneWheelManager::applyLives(const WheelData& row) {
  // The countdown shows while no spin is left, however many the backend may add.
  if (row.remainingLife == 0) show(watchAdsPopup, false);
  show(NextTurnTimerWrapper, row.remainingLife == 0);
  setText(lifeCount, std::to_string(row.remainingLife));
  if (row.remainingLife != 0) {
    _isFreeTurnAvailable = true;
    show(watchAdsPopup, false);
  } else {
    if (_isFreeTurnAvailable || !watchAdsPopup || !watchAdsPopup->activeSelf())
      engine::debugLog("Wheel: no free spin left; the next in " + std::to_string(row.nextLifeinsec) + " s");
    // The backend's wait replaces the local estimate of SetNextFreeTime; with nextLifeinsec 90 the
    // timer starts at about 00:01:30.
    _nextFreeTurnTime = nowSeconds() + row.nextLifeinsec;
    _isFreeTurnAvailable = false;
    show(watchAdsPopup, true);
    if (!device().prefs().hasKey(LAST_FREE_TURN_TIME_NAME))
      device().prefs().setString(LAST_FREE_TURN_TIME_NAME, std::to_string(nowTicks()));
    scheduleReminder(row.nextLifeinsec);
  }
  ShowTurnButtons();
  // A balance that is no whole number of coins (a broken answer) leaves the shown one as it is.
  const auto balance = numberToInt(row.current_coin_balance);
  if (!balance) return;
  storeServerBalance(*balance);
  setText(menuCoinsText, std::to_string(*balance));
  // While the disc turns, the counter keeps its old amount. update clears _isStarted before it
  // runs the slice's callback, so the row that RewardCoins passes in does reach this branch and
  // the counter runs from the old amount to the new.
  if (!_isStarted) {
    _previousCoinsAmount = _currentCoinsAmount;
    _currentCoinsAmount = *balance;
    startCoroutine(UpdateCoinsAmount());
  }
}

void FortuneWheelManager::failed(const RestFailure& failure) {
  requestInFlight_ = false;
  show(loadingPanel, false);
  if (failure.kind == RestFailureKind::HttpStatus && failure.httpStatus == 401) {
    device().scenes().loadScene("LoginSplash");  // the sign-in is no longer valid
    return;
  }
  engine::debugLogWarning("Wheel request failed: " + failure.message);
}

// [SECTION] Spinning

void FortuneWheelManager::TurnWheelButtonClick() {
  if (_isStarted || requestInFlight_) return;  // one spin at a time: each one spends a life
  if (_isFreeTurnAvailable)
    TurnWheelForFree();
  else if (IsPaidTurnEnabled)
    show(watchAdsPopup, true);
}

void FortuneWheelManager::TurnWheelForFree() {
  // The method is public, so it repeats the guard of the button handler. An empty wheel is refused
  // because TurnWheel divides 360 by the number of slices. _isFreeTurnAvailable is not tested
  // here; whether a spin is granted depends on the answer.
  if (_isStarted || requestInFlight_ || Sectors.empty()) return;
  requestInFlight_ = true;
  show(loadingPanel, true);
  const auto alive = lifetime().watch();  // answers after the component is gone are dropped
  RestClient::current().SpinWheel(
      [this, alive](const SpinWheelData& answer) {
        if (alive.expired()) return;
        requestInFlight_ = false;
        show(loadingPanel, false);
        if (answer.result_push.empty()) return;
        const WheelData& row = answer.result_push.front();
        // TurnWheel uses wonSlice as an index without a check, so it must be tested here: with 8
        // slices, 0 to 7 pass, while -1 and 8 start no spin.
        if (row.status == protocol::rest::kRowMarker && row.wonSlice >= 0 &&
            row.wonSlice < static_cast<int>(Sectors.size())) {
          engine::debugLog("Wheel: the server drew slice " + std::to_string(row.wonSlice) + " and credited " +
                           std::to_string(row.wonCoins) + " coins");
          TurnWheel(row);
        } else {
          engine::debugLog("No spin: " +
                           (row.message.empty() ? std::string("the answer names no slice") : row.message));
          if (row.status != protocol::rest::kRowMarker) applyLives(row);
        }
      },
      [this, alive](const RestFailure& failure) {
        if (!alive.expired()) failed(failure);
      });
}

void FortuneWheelManager::TurnWheel(const WheelData& drawn) {
  _currentLerpRotationTime = 0;
  play(wheelAudioSource);
  const int n = static_cast<int>(Sectors.size());
  _finalSector = Sectors[drawn.wonSlice].get();
  // With 8 slices each spans 45 degrees: slice 2 ends at 45 * 3 = 135, and 135 - 22 = 113 lies
  // close to the middle of its span from 90 to 135. Ten turns more make _finalAngle 3713.
  const int target = sectorEndAngle(drawn.wonSlice, n) - 22;
  _finalAngle = static_cast<float>(target + 3600);  // ten full turns first
  _isStarted = true;
  _previousCoinsAmount = _currentCoinsAmount;
  // The copy outlives the answer, and holding it back until the disc stops keeps the new balance
  // and lives off the screen during the turn.
  drawn_ = drawn;
  // The time must be stored before the next call, because SetNextFreeTime reads it back; the other
  // way round it would count from the previous spin.
  device().prefs().setString(LAST_FREE_TURN_TIME_NAME, std::to_string(nowTicks()));
  SetNextFreeTime();
}

// Evaluates 6t^5 - 15t^4 + 10t^3, which has no slope at t = 0 and t = 1, so the disc starts and
// stops softly. The factor 0.25 maps 4 seconds to t = 1 and has to change together with
// kSpinSeconds. After 1 second the result is about 0.10, after 2 seconds 0.5. Beyond 4 seconds the
// polynomial grows past 1, hence the clamp.
float FortuneWheelManager::easedProgress(double seconds) {
  const double t = seconds * 0.25;
  const double e = t * t * t * (t * (6 * t - 15) + 10);
  return static_cast<float>(std::clamp(e, 0.0, 1.0));
}

float FortuneWheelManager::discAngle() const { return Circle ? -Circle->localRotation() : 0; }

void FortuneWheelManager::update() {
  ShowTurnButtons();
  if (IsFreeTurnEnabled)
    UpdateFreeTurnTimer();
  else
    show(watchAdsPopup, true);
  if (!_isStarted) return;
  _currentLerpRotationTime += device().time().deltaTime();
  float angle = 0;
  // The frame that passes 4 seconds puts the disc exactly on its final angle and runs the reward
  // once, since _isStarted is already false on the next frame.
  if (_currentLerpRotationTime > kSpinSeconds) {
    _currentLerpRotationTime = kSpinSeconds;
    _isStarted = false;
    // Whole turns are dropped: 3713 becomes 113, the same pose on screen, and the next spin starts
    // from there. If that one draws slice 0 of 8, its target is 23 + 3600 = 3623 and the disc
    // travels 3510 degrees.
    _startAngle = std::fmod(_finalAngle, 360.0f);
    angle = _startAngle;
    // The disc's art turns clockwise on screen as the angle grows the other way.
    if (Circle) Circle->setLocalRotation(-angle);
    const int coins = drawn_ ? drawn_->wonCoins : 0;
    if (_finalSector) _finalSector->RewardCallback.invoke(coins);
    return;
  }
  const float e = easedProgress(_currentLerpRotationTime);
  angle = _startAngle + (_finalAngle - _startAngle) * e;
  if (Circle) Circle->setLocalRotation(-angle);
}

void FortuneWheelManager::ShowTurnButtons() { show(FreeTurnButton, true); }

// [SECTION] Result

void FortuneWheelManager::RewardCoins(int awardCoins) {
  if (awardCoins <= 0) {
    show(looseCoinsPopup, true);
    show(winCoinsPopup, false);
    play(coinLooseAudioSource);
  } else {
    show(wincoinAnimation, true);
    startCoroutine(winSequence());
  }
  setText(winCoinTemplate, "You Got " + std::to_string(awardCoins) + " Coins!");
  setText(DeltaCoinsText, "+" + std::to_string(awardCoins));
  if (DeltaCoinsText) show(&DeltaCoinsText->gameObject(), true);
  startCoroutine(hideDeltaCoinsAfter(1.0));
  // The backend credited the prize when it drew it; its answer brings the
  // balance and the lives now that the disc has stopped.
  if (drawn_) {
    // The row is copied because reset destroys the stored one while applyLives still needs it.
    // With drawn_ empty, a second call shows its prize but cannot apply the same answer again.
    const WheelData row = *drawn_;
    drawn_.reset();
    applyLives(row);
  }
}

engine::Coroutine FortuneWheelManager::winSequence() {
  co_await engine::waitForSeconds(1.4);
  show(winCoinsPopup, true);
  show(looseCoinsPopup, false);
  play(CoinWinAudioSource);
  co_await engine::waitForSeconds(0.3);
  show(wincoinAnimation, false);
}

engine::Coroutine FortuneWheelManager::hideDeltaCoinsAfter(double seconds) {
  co_await engine::waitForSeconds(seconds);
  if (DeltaCoinsText) show(&DeltaCoinsText->gameObject(), false);
}

engine::Coroutine FortuneWheelManager::UpdateCoinsAmount() {
  // The counter runs for half a second, so 2 * elapsed climbs from 0 towards 1: from 1000 to 1100
  // it shows 1050 at 0.25 seconds. Both amounts are read from the members on each frame, so they
  // must be set before the coroutine starts.
  double elapsed = 0;
  while (elapsed < 0.5) {
    const double shown = _previousCoinsAmount + (_currentCoinsAmount - _previousCoinsAmount) * (2 * elapsed);
    setText(CurrentCoinsText, std::to_string(static_cast<int>(std::floor(shown))));
    elapsed += device().time().deltaTime();
    co_await engine::endOfFrame();
  }
  setText(CurrentCoinsText, std::to_string(_currentCoinsAmount));
  _previousCoinsAmount = _currentCoinsAmount;
}

// [SECTION] Countdown and reminder

void FortuneWheelManager::SetNextFreeTime() {
  _timerRemainingHours = TimerMaxHours;
  _timerRemainingMinutes = TimerMaxMinutes;
  _timerRemainingSeconds = TimerMaxSeconds;
  double last = nowSeconds();
  const std::string stored = device().prefs().getString(LAST_FREE_TURN_TIME_NAME, "");
  if (!stored.empty()) {
    try {
      // Ticks count 10 million to the second; the subtraction moves them to the 1970 base of
      // _nextFreeTurnTime, so 621355968000000000 ticks come out as 0.
      last = static_cast<double>(std::stoll(stored)) / 1e7 - 62135596800.0;
    } catch (const std::exception&) {
      // A damaged stored time counts as now.
    }
  }
  // With the default settings the wait is 10 seconds. It is an estimate: an answer that reports no
  // lives overwrites it in applyLives.
  _nextFreeTurnTime = last + TimerMaxHours * 3600.0 + TimerMaxMinutes * 60.0 + TimerMaxSeconds;
  // The next reminder is set from the backend's answer, which knows when the next spin grows back.
  device().services().notifications->cancel(kReminderId);
}

// Keeps at most one reminder pending under kReminderId. The cancel comes before the preference
// check, so a player who switched reminders off also loses one set earlier.
void FortuneWheelManager::scheduleReminder(double secondsFromNow) {
  platform::Notifications& notifications = *device().services().notifications;
  notifications.cancel(kReminderId);
  if (device().prefs().getInt(StaticStrings::NotificationsKey, 0) != 0) return;  // the player switched them off
  notifications.schedule({kReminderId, StaticStrings::notificationTitle, StaticStrings::notificationMessage,
                          nowSeconds() + secondsFromNow});
}

void FortuneWheelManager::UpdateFreeTurnTimer() {
  if (_isFreeTurnAvailable) return;
  const double remaining = _nextFreeTurnTime - nowSeconds();
  const auto whole = static_cast<long long>(std::floor(remaining));
  // A wait of 3725 seconds becomes 1, 2 and 5, shown as 01:02:05. Whole days drop out of the
  // hours: 90000 seconds, or 25 hours, show as 01:00:00.
  _timerRemainingHours = static_cast<int>((whole / 3600) % 24);
  _timerRemainingMinutes = static_cast<int>((whole / 60) % 60);
  _timerRemainingSeconds = static_cast<int>(whole % 60);
  // Rounding down means this is reached with under a second left. The spin is then offered without
  // asking the backend, which still decides once the wheel is clicked; the flag also stops this
  // method on later frames.
  if (whole <= 0) {
    show(FreeTurnIndicator, true);
    show(TimeToFreeTurnIndicator, false);
    setText(NextFreeTurnTimerText, "Ready!");
    _isFreeTurnAvailable = true;
    return;
  }
  show(FreeTurnIndicator, true);
  show(TimeToFreeTurnIndicator, true);
  const std::string text = twoDigits(_timerRemainingHours) + ":" + twoDigits(_timerRemainingMinutes) + ":" +
                           twoDigits(_timerRemainingSeconds);
  setText(NextFreeTurnTimerText, text);
  if (TimeToFreeTurnIndicator)
    if (auto* label = TimeToFreeTurnIndicator->getComponent<engine::Text>()) label->text = text;
}

std::int64_t FortuneWheelManager::nowTicks() const { return device().time().wallClockTicks(); }
double FortuneWheelManager::nowSeconds() const { return device().time().wallClock(); }

}  // namespace ludo
