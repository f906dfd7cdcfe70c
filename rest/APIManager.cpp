// The standard REST component: sign-up, one-time password, profile fetch and
// the requests around a match, with the retry panel and the error clearing.
//
// Index: [SECTION] Screen helpers, [SECTION] Lifecycle and countdown,
// [SECTION] Login decision and phone entry, [SECTION] Profile submission,
// [SECTION] One-time password, [SECTION] Profile fetch, [SECTION] Betting
// tables, [SECTION] Entry fee, [SECTION] Match result, [SECTION] Statistics,
// [SECTION] Version check, [SECTION] Retry panel and messages.
#include "rest/APIManager.h"

#include <cctype>
#include <cmath>

#include "core/GameManager.h"
#include "core/NumberText.h"
#include "core/StaticGameVariablesController.h"
#include "core/StaticStrings.h"
#include "core/TextChecks.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "platform/rooms/RoomClient.h"
#include "rest/BettingTables.h"
#include "rest/CoinBalance.h"
#include "rest/OnlineSwitch.h"
#include "rest/RestClient.h"
#include "rest/optApiResponse.h"
#include "room/CurrentRoom.h"

namespace ludo {

// [SECTION] Screen helpers

namespace {

// Labels that are not wired up are skipped, so the request callbacks below can write to any label
// pointer without checking it first.
void setText(engine::Text* text, const std::string& value) {
  if (text) text->text = value;
}

// A missing field reads as empty text, so the blank checks in the button handlers also catch an
// input that is not wired up.
std::string textOf(const engine::InputField* input) { return input ? input->text() : std::string(); }

void setInput(engine::InputField* input, const std::string& value) {
  if (input) input->setText(value);
}

// A failure the player can do something about: no answer, or an HTTP error.
// An answer that can't be read ends the step silently instead.
bool offersRetry(const RestFailure& failure) { return failure.kind != RestFailureKind::Unreadable; }

// Without a current switch this does nothing, and the sign-in steps that call it carry on.
void switchOnlineManager(bool on) {
  if (OnlineSwitch* online = OnlineSwitch::current()) online->switchOnlineManager(on);
}

std::string upper(std::string text) {
  // The cast to unsigned char is needed because std::toupper is undefined for negative values,
  // which a plain char can hold for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// [SECTION] Lifecycle and countdown

APIManager*& APIManager::instance() { return engine::Device::current().statics<APIManager*>(); }

// The ludo:: prefix selects the free function. Without it the name would find this member again
// and the call would recurse without end.
std::string APIManager::getResponseMessgare(int code) { return ludo::getResponseMessgare(code); }

void APIManager::awake() {
  // Only one instance stays registered. A later one destroys its own game object and leaves before
  // it can replace the pointer or start a second version check.
  if (instance() && instance() != this) {
    engine::Object::destroy(&gameObject());
    return;
  }
  instance() = this;
  getBettingApi = RestClient::gameApi("Ludo/GetTableBet");
  // With a stored sign-in this starts a chain: CheckUpdate, then loginMenuNextFrame, LoginMenu and
  // GetPlayerData, which loads the menu scene. Without one, nothing is requested here.
  if (RestStore::current().signedIn()) CheckUpdate();
}

void APIManager::onDestroy() {
  // The comparison matters for the duplicate that awake destroys: its own teardown must not clear
  // the pointer to the instance that stays.
  if (instance() == this) instance() = nullptr;
}

void APIManager::update() {
  // The countdown moves only while both flags are set and the code panel is really visible. Hiding
  // the panel pauses it and keeps timeLeft as it was.
  if (!check || !otp || !otpPanel || !otpPanel->activeInHierarchy()) return;
  if (timerText)
    if (auto* label = timerText->getComponent<engine::Text>())
      label->text = std::to_string(static_cast<long long>(std::nearbyint(timeLeft)));  // halves to even
  // The label is written before the subtraction, so it shows the time at the start of the frame.
  // With 0.01 s left and a frame of 0.016 s, timeLeft becomes -0.006; the next frame shows 0 and
  // falls through to the end of the countdown.
  if (timeLeft > 0) {
    timeLeft -= static_cast<float>(device().time().deltaTime());
    return;
  }
  // This part runs once per countdown: with check and otp both false, the guard at the top turns
  // later frames away. The timer labels give way to the resend button, and timeLeft is put back to
  // 30 for the next run.
  check = false;
  show(timerText, false);
  show(disText, false);
  show(resendOtp, true);
  otp = false;
  timeLeft = 30.0f;
}

void APIManager::showLoading(bool shown) { show(splashCanvas, shown); }

// [SECTION] Login decision and phone entry

void APIManager::LoginMenu() {
  // The stored sign-in decides the path. A signed-in player has the login token copied into the
  // session's userID and goes straight to the profile fetch; anyone else gets the phone entry.
  // Both paths hide the update panel.
  RestStore store = RestStore::current();
  if (store.signedIn()) {
    show(updatePanel, false);
    GameManager::Instance().userID = store.prefs().getString(RestStore::kLoginToken, "");
    GetPlayerData();
  } else {
    show(SignupPanel, true);
    show(updatePanel, false);
  }
}

void APIManager::OpenLogin() { show(SignupPanel, true); }

// Swaps the phone entry for the loading screen just before a request goes out. The answer
// callbacks then have to lower the loading screen again; RegisterDone makes the opposite swap.
void APIManager::CloseSplash() {
  show(SignupPanel, false);
  showLoading(true);
}

void APIManager::RegisterDone() {
  show(SignupPanel, true);
  showLoading(false);
}

void APIManager::OnOtpBack() { setInput(Otp, ""); }

// A retry calls this method again, and it reads the phone field afresh. That is why the field is
// emptied only in the two branches that move on to another panel, never before the answer arrives.
void APIManager::OnRegisterBtnClick() {
  std::string number = textOf(_mobileNumber);
  if (number.empty()) {
    setText(errorMsg, "Mobile Number Can't be Blank");
    restartErrorClose();
    return;
  }
  // A number that can't be one is neither stored nor sent.
  if (auto problem = phoneProblem(number)) {
    setText(errorMsg, *problem);
    restartErrorClose();
    return;
  }
  RestClient rest = RestClient::current();
  // OtpVerify and ResendOtp send this copy as the phone number, because the entry field has been
  // cleared by the time the code panel is up.
  sMobilenumber = number;
  rest.store().prefs().setString(RestStore::kMob, number);
  // The profile form starts with the same number, but the player can edit it there, so
  // OnResetPanelBtnClick checks it again.
  setInput(_profileMobileNumber, number);
  setText(numberText, rest.store().prefs().getString(RestStore::kMob, ""));
  CloseSplash();

  Register body{parseClientCode(languageNum), number, parseClientCode(typeId)};
  rest.GetUser(body, guarded([this](const Sinup& answer) {
                 // The key is stored whatever the answer code is, and before any panel opens: the
                 // profile submission, the code check and the resend each read it back as their
                 // `tkn`.
                 RestStore::current().setUserKey(answer.res.uk);
                 // The answer code picks the next panel: this one leads to the profile form, the
                 // next one to the code entry.
                 if (answer.rs == static_cast<int>(optApiResponse::MobileVerificationRequired)) {
                   showLoading(false);
                   show(SignupPanel, false);
                   show(otpPanel, false);
                   show(ResetPanel, true);
                   setInput(_mobileNumber, "");
                 } else if (answer.rs == static_cast<int>(optApiResponse::OtpVerificationRequired)) {
                   showLoading(false);
                   show(SignupPanel, false);
                   show(otpPanel, true);
                   setInput(_mobileNumber, "");
                   // The countdown in update starts from a full 30 seconds for the new code, even
                   // if an earlier run stopped partway.
                   timeLeft = 30.0f;
                 } else {
                   // Any other answer (a number the server can't use, too many codes
                   // asked for) brings the phone entry back with the server's reason,
                   // instead of leaving the loading screen up for good.
                   showLoading(false);
                   show(SignupPanel, true);
                   setText(errorMsg, ludo::getResponseMessgare(answer.rs));
                   restartErrorClose();
                 }
               }),
               guarded([this](const RestFailure& failure) {
                 if (offersRetry(failure)) showRetry([this] { OnRegisterBtnClick(); });
               }));
}

// [SECTION] Profile submission

void APIManager::OnResetPanelBtnClick() {
  // The checks stop at the first problem, so one message shows at a time and nothing is sent until
  // the name, the referral code and the number have passed.
  if (textOf(_profileName).empty()) {
    setText(errorMsg3, "Profile Name Can't be Blank");
    restartErrorClose();
    return;
  }
  if (textOf(_refferalCode).empty()) {
    setText(errorMsg3, "Refferal Code Can't be Blank");
    restartErrorClose();
    return;
  }
  // The number may have been edited, and a name only of spaces or with
  // control characters would be shown to every opponent.
  auto problem = phoneProblem(textOf(_profileMobileNumber));
  // The name is checked only when the number is fine, so a phone message is not overwritten by a
  // name message.
  if (!problem) problem = nameProblem(textOf(_profileName));
  if (problem) {
    setText(errorMsg3, *problem);
    restartErrorClose();
    return;
  }
  CloseSplash();
  RestClient rest = RestClient::current();
  // The values are matched by position to mn, nm, rc, tkn and ty. The first four have the same
  // type, so swapping two of them would still compile and send them under the wrong names.
  RefferScreen body{textOf(_profileMobileNumber), textOf(_profileName), textOf(_refferalCode), rest.store().userKey(),
                    parseClientCode(type)};
  rest.VerifyMobileNumber(body, guarded([this](const Sinup& answer) {
                            // The server still wants the profile, so the form comes back up with
                            // what the player typed left in place.
                            if (answer.rs == static_cast<int>(optApiResponse::MobileVerificationRequired)) {
                              showLoading(false);
                              show(SignupPanel, false);
                              show(ResetPanel, true);
                            } else if (answer.rs == static_cast<int>(optApiResponse::OtpVerificationRequired)) {
                              showLoading(false);
                              show(ResetPanel, false);
                              show(otpPanel, true);
                            } else {
                              showLoading(false);
                              setText(errorMsg3, ludo::getResponseMessgare(answer.rs));
                            }
                          }),
                          guarded([this](const RestFailure& failure) {
                            if (!offersRetry(failure)) return;
                            // The loading screen comes down before the retry panel goes up; a
                            // press on the retry button raises it again while the step is
                            // repeated.
                            showLoading(false);
                            showRetry([this] { OnResetPanelBtnClick(); });
                          }));
}

// [SECTION] One-time password

void APIManager::OtpVerify() {
  std::string typed = textOf(Otp);
  if (typed.empty()) {
    setText(errorMsg2, "Otp Can't be Blank");
    restartErrorClose();
    return;
  }
  if (codeProblem(typed)) {  // the code is digits only: anything else can't be right
    setText(errorMsg2, "Invalid Otp");
    restartErrorClose();
    return;
  }
  RestClient rest = RestClient::current();
  // The type needs its ludo:: prefix because inside this class plain Otp means the input field.
  // The number comes from sMobilenumber, which OnRegisterBtnClick set.
  ludo::Otp body{sMobilenumber, typed, rest.store().userKey(), parseClientCode(type)};
  rest.VerifyOtp(body, guarded([this](const OtpAnswer& answer) {
                   GameManager::Instance().MyPlayerName = answer.sinup.res.nm;
                   if (!answer.tokens) return;  // the token read failed: the step ends here
                   RestStore store = RestStore::current();
                   // Tokens go into the store before GetPlayerData is called further down, so the
                   // profile request is made with the new sign-in already stored.
                   store.storeTokens(answer.tokens->res);
                   if (answer.sinup.rs != static_cast<int>(optApiResponse::Success)) {
                     setText(errorMsg2, "Invalid Otp");
                     restartErrorClose();
                     return;
                   }
                   show(otpPanel, false);
                   // The loading screen stays up across the hand-over from the code check to the
                   // profile fetch, whose callback lowers it.
                   showLoading(true);
                   setInput(Otp, "");
                   switchOnlineManager(true);
                   GetPlayerData();
                   show(SignupPanel, false);
                   store.prefs().setInt(RestStore::kHasLoggedIn, 1);
                   // A failed save is only logged and does not undo the sign-in: the profile fetch
                   // has already been started by then.
                   if (store.prefs().save() == engine::SaveResult::Failed)
                     engine::debugLogWarning("Preferences could not be saved after sign-in");
                 }),
                 guarded([this](const RestFailure& failure) {
                   if (offersRetry(failure)) showRetry([this] { OtpVerify(); });
                 }));
}

void APIManager::ResendOtp() {
  RestClient rest = RestClient::current();
  // std::string() fills the optional with empty text, which is different from leaving it unset:
  // the code field is present but blank.
  ludo::Otp body{sMobilenumber, std::string(), rest.store().userKey(), parseClientCode(type)};
  rest.ResendOtpForLoginSignUp(body, guarded([this](const OtpAnswer& answer) {
                                 // A resend answer needs no token; one that carries a readable token still stores it.
                                 if (answer.tokens) RestStore::current().storeTokens(answer.tokens->res);
                                 // A resend only sends a new code: whatever it answers, nobody is
                                 // signed in by it, and the player stays on the code panel to type it.
                                 if (answer.sinup.rs == static_cast<int>(optApiResponse::Success) ||
                                     answer.sinup.rs == static_cast<int>(optApiResponse::OtpVerificationRequired)) {
                                   // This method does not raise the loading screen itself, but the
                                   // retry button does, so each branch lowers it in case the call
                                   // came from a retry.
                                   showLoading(false);
                                   setText(errorMsg2, "A new code was sent");
                                   restartErrorClose();
                                 } else if (answer.sinup.rs == static_cast<int>(optApiResponse::Exception)) {
                                   // For this answer the code step is given up: the typed code is
                                   // cleared, the online switch goes off and the player starts
                                   // again from the phone entry.
                                   showLoading(false);
                                   show(otpPanel, false);
                                   setInput(Otp, "");
                                   switchOnlineManager(false);
                                   show(SignupPanel, true);
                                 } else {
                                   showLoading(false);
                                   setText(errorMsg2, "Invalid Otp");
                                   restartErrorClose();
                                 }
                               }),
                               guarded([this](const RestFailure& failure) {
                                 if (offersRetry(failure)) showRetry([this] { ResendOtp(); });
                               }));
}

// [SECTION] Profile fetch

void APIManager::OnPlayerProfileData() { GetPlayerData(); }

// LoginMenu, OtpVerify and the retry button lead here. A valid row fills the labels, the stored
// balance and the session, then loads the menu scene; a row that fails a number check stops
// earlier and the scene does not change.
void APIManager::GetPlayerData() {
  RestClient::current().GetUserData(
      guarded([this](const Info& answer) {
        GameManager& session = GameManager::Instance();
        engine::Prefs& prefs = device().prefs();
        for (const PlayerInfo& row : answer.result_push) {
          // Lowered before the marker is checked, so a row that is not valid still takes the
          // loading screen away.
          showLoading(false);
          if (row.status != kRowMarker) continue;
          prefs.setString(RestStore::kReferralCode, row.refcode);
          setText(gamesWonTxt, std::to_string(row.game_played_count));
          setText(twoWonTxt, std::to_string(row.two_player_count));
          setText(fourWonTxt, std::to_string(row.four_player_count));
          setText(totalEarn, ludo::numberText(row.totalearning));
          auto coins = numberToInt(row.coins);
          // The labels and the referral code above are already updated at this point, but the
          // balance, the session's names and picture, and the scene stay unchanged.
          if (!coins) return;  // a balance that isn't whole ends the answer here
          storeServerBalance(*coins);
          auto winnings = numberToInt(row.winammont);
          // The new balance is already stored here. A row with whole coins but unusable winnings
          // therefore updates the balance and still does not open the menu.
          if (!winnings) return;
          session.winAmount = *winnings;
          session.nameMy = row.name;
          session.MyPlayerName = row.name;
          show(SignupPanel, false);

          // A Facebook picture ("fb") has no number: the index stays 0 and the
          // picture is the Facebook one, instead of the answer stopping here.
          std::string avatar = session.myPlayerData.GetAvatarIndex();
          session.avatarMyIndex = parseInt(avatar).value_or(0);
          auto* statics = StaticGameVariablesController::Instance();
          // There are three outcomes: the Facebook picture, a picture from the list, or no change.
          // With 10 avatars, index 9 picks the last one, while 10 fails the range check and leaves
          // avatarMy as it was.
          if (avatar == "fb") {
            session.avatarMy = session.facebookAvatar;
          } else if (statics && session.avatarMyIndex >= 0 &&
                     session.avatarMyIndex < static_cast<int>(statics->avatars.size())) {
            session.avatarMy = statics->avatars[static_cast<size_t>(session.avatarMyIndex)];
          }

          if (platform::RoomClient* room = roomClient()) {
            room->setPlayerProperties({{"name", session.nameMy}, {"avatarId", session.avatarMyIndex}});
            // The name is read back from the local player's properties and wins over the fetched
            // one, but only if it is present and holds text. Any other case keeps row.name, and
            // MyPlayerName is not touched.
            if (const auto* me = room->localPlayer()) {
              auto it = me->properties.find("name");
              if (it != me->properties.end())
                if (const auto* name = std::get_if<std::string>(&it->second)) session.nameMy = *name;
            }
          }
          showLoading(false);
          // The scene change comes last, after the session's name, winnings and picture have been
          // filled in.
          device().scenes().loadScene("MenuScene");
        }
      }),
      guarded([this](const RestFailure& failure) {
        if (failure.kind == RestFailureKind::HttpStatus && failure.httpStatus == 401) {
          // The server no longer knows this sign-in: retrying cannot help, so
          // the player goes back to the phone entry with nothing stored.
          RestStore::current().signOut();
          showLoading(false);
          show(Retry, false);
          show(SignupPanel, true);
          return;
        }
        // A missing answer or a status such as 500 ends up here and can be retried; only 401 was
        // handled above.
        if (offersRetry(failure)) showRetry([this] { OnPlayerProfileData(); });
      }));
}

// [SECTION] Betting tables

void APIManager::Betting() {
  RestClient::current().GetTableBet(guarded([this](const Bet& answer) {
                                      BettingTables tables = readBettingTables(answer);
                                      twoPlayerBetting = std::move(tables.twoPlayerBetting);
                                      fourPlayerBetting = std::move(tables.fourPlayerBetting);
                                      // The two lists have been replaced by now even when there is
                                      // no current bet; in that case the session keeps the bet it
                                      // had.
                                      if (!tables.currentBet) return;
                                      GameManager& session = GameManager::Instance();
                                      session.currentBettingIndex = 0;
                                      session.currentBetAmount = tables.currentBet->bettingValue;
                                      session.currentWinningAmount = tables.currentBet->winningAmount;
                                      session.currentBetting = tables.currentBet;
                                      // The payout starts out equal to the prize of the selected
                                      // table, so it must be set after currentWinningAmount.
                                      session.payoutCoins = session.currentWinningAmount;
                                    }),
                                    {});  // a failure leaves the lists and the current bet as they are
}

// [SECTION] Entry fee

void APIManager::DeductCoins(int amount, int id) {
  // Only id goes into the request. amount is carried along so that a retry can repeat the call
  // with the same arguments.
  RestClient::current().DetectUserCoin(
      id, guarded([this](const Deduct& answer) {
        engine::Prefs& prefs = device().prefs();
        for (const CoinDeduct& row : answer.result_push) {
          // The comparison is exact, and this answer spells its marker "True". Testing against
          // kRowMarker, "TRUE", would skip each valid row.
          if (row.status != kDeductRowMarker) continue;
          storeServerBalance(numberToInt(row.current_coin_balance).value_or(0));
          // name, name2 and name3 go to slots 0, 1 and 2 in that order, and the save below writes
          // them out together with the balance.
          prefs.setString(RestStore::kOpponentName[0], row.name);
          prefs.setString(RestStore::kOpponentName[1], row.name2);
          prefs.setString(RestStore::kOpponentName[2], row.name3);
          if (prefs.save() == engine::SaveResult::Failed)
            engine::debugLogWarning("Preferences could not be saved after the entry fee");
        }
      }),
      guarded([this, amount, id](const RestFailure& failure) {
        if (offersRetry(failure)) showRetry([this, amount, id] { DeductCoins(amount, id); });
      }));
}

// [SECTION] Match result

void APIManager::UpdatePlayerStats(int mode, int gameStatus) {
  // Mode 2 with status 1 gives "Ludo/UpdatePlayerStats?GameMode=2&GameStats=1". The text is only
  // kept in the member; the request below takes the two numbers directly.
  updatestate = RestClient::gameApi("Ludo/UpdatePlayerStats?GameMode=" + std::to_string(mode) +
                                    "&GameStats=" + std::to_string(gameStatus));
  RestClient::current().UpdatePlayerStats(
      mode, gameStatus, guarded([this](const UpdateData& answer) {
        GameManager& session = GameManager::Instance();
        for (const StatsUpdate& row : answer.result_push) {
          if (row.status != kRowMarker) continue;
          auto coins = numberToInt(row.coins);
          // As in the profile fetch, a balance that is not whole ends the whole answer, including
          // any rows still to come. If only the winnings fail, the balance has already been
          // stored.
          if (!coins) return;
          storeServerBalance(*coins);
          auto winnings = numberToInt(row.winammont);
          if (!winnings) return;
          session.winAmount = *winnings;
          setText(gamesWonTxt, std::to_string(row.game_played_count));
          setText(twoWonTxt, std::to_string(row.two_player_count));
        }
      }),
      guarded([this, mode, gameStatus](const RestFailure& failure) {
        // Both numbers are captured by value because the player may press retry long after this
        // call has returned.
        if (offersRetry(failure)) showRetry([this, mode, gameStatus] { UpdatePlayerStats(mode, gameStatus); });
      }));
}

// [SECTION] Statistics

void APIManager::PlayerStats() {
  setText(playerNameTxt, GameManager::Instance().nameMy);
  // The panel opens at once with the name already known; the counts keep their old text until the
  // answer arrives.
  show(playerStatsPanel, true);
  playerstatsUrl = RestClient::gameApi("Ludo/GetUserData");
  RestClient::current().GetUserData(guarded([this](const Info& answer) {
                                      for (const PlayerInfo& row : answer.result_push) {
                                        if (row.status != kRowMarker) continue;
                                        show(playerStatsPanel, true);
                                        setText(twoWonTxt, std::to_string(row.two_player_count));
                                        setText(gamesWonTxt, std::to_string(row.game_played_count));
                                      }
                                    }),
                                    guarded([this](const RestFailure& failure) {
                                      if (offersRetry(failure)) showRetry([this] { PlayerStats(); });
                                    }));
}

// [SECTION] Version check

void APIManager::CheckUpdate() {
  RestClient::current().GetAppversion(guarded([this](const AppVersion& answer) {
                                        // Needed before front(), which is undefined on an empty
                                        // vector.
                                        if (answer.result_push.empty()) return;
                                        const Version& row = answer.result_push.front();
                                        // This marker may come in any letter case, so it is raised
                                        // to capitals first: "True" and "true" both match "TRUE".
                                        if (upper(row.status) != kRowMarker) return;
                                        auto min = parseInt(row.minversion);
                                        auto max = parseInt(row.maxversion);
                                        // Unless both limits read as integers the check ends here,
                                        // with nothing stored and neither the update panel nor the
                                        // login step started.
                                        if (!min || !max) return;
                                        device().prefs().setInt(RestStore::kMaxVersion, *min);
                                        auto mine = parseInt(appVersion);
                                        if (!mine) return;
                                        // With a maximum of 12, version 11 gets the update panel
                                        // and stops there, while 12 or higher goes on to the login
                                        // step.
                                        if (*mine < *max)
                                          show(updatePanel, true);
                                        else
                                          startCoroutine(loginMenuNextFrame());
                                      }),
                                      guarded([this](const RestFailure& failure) {
                                        if (offersRetry(failure)) showRetry([this] { CheckUpdate(); });
                                      }));
}

engine::Coroutine APIManager::loginMenuNextFrame() {
  // The wait lets the version answer's callback finish first; LoginMenu, which may send the next
  // request, runs in the following frame.
  co_await engine::nextFrame();
  LoginMenu();
}

void APIManager::UpdateNow() {
  // The desktop build has no app store; the listing is named in the log so a
  // player (or a test) sees where the update lives.
  engine::debugLog("Update from the store listing of " + StaticStrings::AndroidPackageName);
}

void APIManager::OnyesBtn() { device().requestQuit(0); }

// [SECTION] Retry panel and messages

void APIManager::DeactivateRetryPanel() { show(Retry, false); }

void APIManager::showRetry(std::function<void()> entryPoint) {
  if (RetryButton) {
    // The button is shared by all the steps, so old listeners must go first. If OtpVerify failed
    // and then ResendOtp fails too, a press repeats only the resend.
    RetryButton->onClick.removeAllListeners();
    // One press does three things: repeats the failed step, hides the retry panel and raises the
    // loading screen.
    RetryButton->onClick.addListener(lifetime(), std::move(entryPoint));
    RetryButton->onClick.addListener(lifetime(), [this] { DeactivateRetryPanel(); });
    RetryButton->onClick.addListener(lifetime(), [this] { showLoading(true); });
  }
  // The panel is shown even when no button is wired up, so the player still sees that the step
  // failed.
  show(Retry, true);
}

void APIManager::restartErrorClose() {
  // Cancelling first gives each message its full two seconds. With messages at 0 s and 1.5 s, the
  // first timer would wipe the second message at 2 s; restarted, it clears at 3.5 s. Both calls
  // must use the same name.
  cancelInvoke("ErrorClose");
  invoke("ErrorClose", 2.0, [this] {
    // All three labels are cleared together, so callers need not say which panel's message they
    // set.
    setText(errorMsg, "");
    setText(errorMsg2, "");
    setText(errorMsg3, "");
  });
}

}  // namespace ludo
