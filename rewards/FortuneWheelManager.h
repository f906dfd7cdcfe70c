// FortuneWheelManager: the fortune wheel window of the main menu. It reads
// the player's free spins (lives) from the REST backend when it opens, lets
// the player spin while one is left, turns the disc for 4 seconds with a
// smooth ease to the slice the server drew, shows the prize the server
// credited, and counts down to the next free spin with a "wheel ready"
// reminder on the device's notifications. Without a spin it offers a
// rewarded video, whose reward (OnReward) adds a spin on the backend. The
// prize is the server's: the device only animates and shows it.
// Depends on the engine, the REST client, the session state and platform Notifications.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "rest/AnswerModels.h"
#include "rewards/FortuneWheelSector.h"

namespace ludo {

namespace engine {
class Object;
class Text;
class AudioSource;
}  // namespace engine

struct RestFailure;

class FortuneWheelManager : public engine::Component {
 public:
  static constexpr const char* LAST_FREE_TURN_TIME_NAME = "LastFreeTurnTimeTicks";
  static constexpr double kSpinSeconds = 4.0;
  static constexpr int kReminderId = 1;

  // The wheel of the current device's menu, null when none is open.
  static FortuneWheelManager*& Instance();

  // [SECTION] Settings, set by the wheel screen
  std::vector<std::unique_ptr<FortuneWheelSector>> Sectors;  // in order around the wheel
  int TimerMaxHours = 0;
  int TimerMaxMinutes = 0;
  int TimerMaxSeconds = 10;
  bool IsPaidTurnEnabled = true;  // without a free spin, offer a video for one
  bool IsFreeTurnEnabled = true;

  // [SECTION] Screen parts (any may stay null)
  engine::Object* Circle = nullptr;  // the disc, turned about its centre
  engine::Object* FreeTurnButton = nullptr;
  engine::Object* FreeTurnIndicator = nullptr;
  engine::Object* TimeToFreeTurnIndicator = nullptr;
  engine::Object* NextTurnTimerWrapper = nullptr;
  engine::Text* NextFreeTurnTimerText = nullptr;
  engine::Text* DeltaCoinsText = nullptr;
  engine::Text* CurrentCoinsText = nullptr;
  engine::Object* watchAdsPopup = nullptr;
  engine::Object* loadingPanel = nullptr;
  engine::Object* winCoinsPopup = nullptr;
  engine::Object* looseCoinsPopup = nullptr;
  engine::Text* winCoinTemplate = nullptr;
  engine::Object* wincoinAnimation = nullptr;
  engine::Text* lifeCount = nullptr;
  engine::Text* menuCoinsText = nullptr;  // the main menu's coin text
  engine::AudioSource* wheelAudioSource = nullptr;
  engine::AudioSource* CoinWinAudioSource = nullptr;
  engine::AudioSource* coinLooseAudioSource = nullptr;

  // [SECTION] Buttons
  void TurnWheelButtonClick();  // a free spin when one is left, else the video offer
  void TurnWheelForFree();
  void OnReward();        // a watched video: one more spin on the backend
  void OnBackBtnclick();  // the menu's coin text shows the session's coins
  void ResetTimer();      // forgets the time of the last free spin
  // A slice's reward: shows the prize the server credited and applies its answer.
  void RewardCoins(int awardCoins);

  // [SECTION] State, for the screen and tests
  bool spinning() const { return _isStarted; }
  bool requestInFlight() const { return requestInFlight_; }
  bool freeTurnAvailable() const { return _isFreeTurnAvailable; }
  int currentCoins() const { return _currentCoinsAmount; }
  float discAngle() const;
  // The slice with index `j` of n ends at (360 div n) * (j + 1) degrees.
  static int sectorEndAngle(int j, int n) { return (360 / n) * (j + 1); }
  // The eased share of the turn done after `seconds` of a spin (0..1).
  static float easedProgress(double seconds);

  void awake() override;
  void onEnable() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void SetNextFreeTime();
  void spinControl();
  void spinWheelCount();
  void spinLifeUser();
  void TurnWheel(const WheelData& drawn);
  void applyLives(const WheelData& row);
  void ShowTurnButtons();
  void UpdateFreeTurnTimer();
  void scheduleReminder(double secondsFromNow);
  void failed(const RestFailure& failure);
  engine::Coroutine winSequence();
  engine::Coroutine UpdateCoinsAmount();
  engine::Coroutine hideDeltaCoinsAfter(double seconds);
  std::int64_t nowTicks() const;
  double nowSeconds() const;

  bool _isStarted = false;
  double _currentLerpRotationTime = 0;
  float _startAngle = 0;
  float _finalAngle = 0;
  FortuneWheelSector* _finalSector = nullptr;
  int _currentCoinsAmount = 1000;
  int _previousCoinsAmount = 0;
  bool _isFreeTurnAvailable = false;
  double _nextFreeTurnTime = 0;  // seconds since 1970
  int _timerRemainingHours = 0, _timerRemainingMinutes = 0, _timerRemainingSeconds = 0;
  std::string timeToFreeText;

  bool started_ = false;
  bool requestInFlight_ = false;
  std::optional<WheelData> drawn_;  // the answer of the running spin, applied when the disc stops
};

}  // namespace ludo
