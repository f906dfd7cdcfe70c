// The real-money REST component. Index: [SECTION] Lifecycle, [SECTION] Phone
// entry and profile, [SECTION] One-time password, [SECTION] Profile fetch,
// [SECTION] Betting tables, [SECTION] Messages.
#include "rest/APIManager_RMG.h"

#include "core/GameManager.h"
#include "core/GameManager_RMG.h"
#include "core/NumberText.h"
#include "engine/Device.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "platform/rooms/RoomClient.h"
#include "rest/BettingTables.h"
#include "rest/OnlineSwitch.h"
#include "rest/RestClient.h"
#include "rest/optApiResponse.h"
#include "room/CurrentRoom.h"

namespace ludo {

namespace {

// Screen parts may be null, so these helpers skip a missing part instead of making every caller
// test for it.
void setText(engine::Text* text, const std::string& value) {
  if (text) text->text = value;
}
// A missing input reads as empty text, which the length and blank checks below then refuse like an
// unfilled field.
std::string textOf(const engine::InputField* input) { return input ? input->text() : std::string(); }
void setInput(engine::InputField* input, const std::string& value) {
  if (input) input->setText(value);
}

// The answer's rs is compared with these codes to pick the next panel; a code no branch names
// leaves the panels as they are.
constexpr int kMobileVerificationRequired = static_cast<int>(optApiResponse::MobileVerificationRequired);
constexpr int kOtpVerificationRequired = static_cast<int>(optApiResponse::OtpVerificationRequired);
constexpr int kSuccess = static_cast<int>(optApiResponse::Success);

}  // namespace

// [SECTION] Lifecycle

APIManager_RMG*& APIManager_RMG::instance() { return engine::Device::current().statics<APIManager_RMG*>(); }

// The first instance keeps the registration; a later one does not replace it, though it is kept
// across scene loads too.
void APIManager_RMG::awake() {
  if (!instance()) instance() = this;
  gameObject().dontDestroyOnLoad();
}

// The session pointer is set before LoginMenu, which may begin the profile fetch straight away.
// Unlike instance(), this pointer follows the component that started last.
void APIManager_RMG::start() {
  GameManager_RMG::Instance().apiManager_RMG = this;
  LoginMenu();
}

// Each pointer is cleared only if it still names this object, so destroying a second instance
// leaves the first one registered.
void APIManager_RMG::onDestroy() {
  if (instance() == this) instance() = nullptr;
  if (GameManager_RMG::Instance().apiManager_RMG == this) GameManager_RMG::Instance().apiManager_RMG = nullptr;
}

// A stored sign-in skips the panels: the login token becomes the session's userID and the profile
// fetch decides whether the menu opens.
void APIManager_RMG::LoginMenu() {
  RestStore store = RestStore::current();
  if (store.signedIn()) {
    GameManager_RMG::Instance().userID = store.prefs().getString(RestStore::kLoginToken, "");
    OnPlayerProfileData();
  } else {
    show(LoginPanel, true);
  }
}

// [SECTION] Phone entry and profile

void APIManager_RMG::OnLoginBtnClick() {
  std::string number = textOf(_loginMobileNumber);
  // Only the length is tested: nine characters stop here, ten go on to the request.
  if (number.size() < 10) {
    setText(errorMsg_Login, "Please Enter Valid Mobile Number");
    restartErrorClose();
    return;
  }
  RestClient rest = RestClient::current();
  // Kept as a member because OtpVerify and ResendOtp send this number later, after the input has
  // been emptied.
  sMobilenumber = number;
  rest.store().prefs().setString(RestStore::kMob, number);
  setText(numberText, rest.store().prefs().getString(RestStore::kMob, ""));
  rest.GetUser(Register{parseClientCode(languageNum), number, parseClientCode(typeId)},
               guarded([this](const Sinup& answer) {
                 // The user key is stored before the code is examined, since the profile
                 // submission and both one-time password requests read it back from the store.
                 RestStore::current().setUserKey(answer.res.uk);
                 if (answer.rs == kMobileVerificationRequired) {
                   show(LoginPanel, false);
                   show(otpPanel, false);
                   // The sign-up input is filled from the saved number, because
                   // OnRegisterPanelBtnClick posts what that input holds and the login input is
                   // cleared just below.
                   setInput(_signupMobileNumber, sMobilenumber);
                   show(SignupPanel, true);
                   setInput(_loginMobileNumber, "");
                 } else if (answer.rs == kOtpVerificationRequired) {
                   show(LoginPanel, false);
                   show(otpPanel, true);
                   setInput(_loginMobileNumber, "");
                 }
               }),
               {});
}

// Name and referral code are checked in turn, so with both blank only the name message appears.
// Nothing is sent until both are filled.
void APIManager_RMG::OnRegisterPanelBtnClick() {
  if (textOf(_profileName).empty()) {
    setText(errorMsg_Signup, "Profile Name Can't be Blank");
    restartErrorClose();
    return;
  }
  if (textOf(_refferalCode).empty()) {
    setText(errorMsg_Signup, "Refferal Code Can't be Blank");
    restartErrorClose();
    return;
  }
  RestClient rest = RestClient::current();
  RefferScreen body{textOf(_signupMobileNumber), textOf(_profileName), textOf(_refferalCode), rest.store().userKey(),
                    parseClientCode(type)};
  // A mobile-verification code keeps the sign-up form open for another try; the one-time password
  // code moves on to otpPanel.
  rest.VerifyMobileNumber(body, guarded([this](const Sinup& answer) {
                            if (answer.rs == kMobileVerificationRequired) {
                              show(LoginPanel, false);
                              show(SignupPanel, true);
                            } else if (answer.rs == kOtpVerificationRequired) {
                              show(SignupPanel, false);
                              show(otpPanel, true);
                            }
                          }),
                          {});
}

// [SECTION] One-time password

void APIManager_RMG::OtpVerify() {
  // Needs an earlier OnLoginBtnClick, which supplies both the phone number and the stored user
  // key.
  std::string typed = textOf(Otp);
  if (typed.empty()) {
    setText(errorMsg_Otp, "Otp Can't be Blank");
    restartErrorClose();
    return;
  }
  RestClient rest = RestClient::current();
  // The type is written ludo::Otp because inside this class plain Otp means the input field.
  rest.VerifyOtp(ludo::Otp{sMobilenumber, typed, rest.store().userKey(), parseClientCode(type)},
                 guarded([this](const OtpAnswer& answer) {
                   // An answer can be readable yet carry no tokens; it then ends here with no
                   // message and no change of panel.
                   if (!answer.tokens) return;
                   RestStore store = RestStore::current();
                   // Tokens must be stored before OnPlayerProfileData runs, because GetUserData
                   // builds its Authorization header from the store. They are stored even when the
                   // code below turns out not to be kSuccess.
                   store.storeTokens(answer.tokens->res);
                   if (answer.sinup.rs != kSuccess) {
                     setText(errorMsg_Otp, "Invalid Otp");
                     restartErrorClose();
                     return;
                   }
                   show(otpPanel, false);
                   setInput(Otp, "");
                   OnPlayerProfileData();
                   show(SignupPanel, false);
                   // The flag is written after the fetch has been started, so it records the
                   // accepted password, not a loaded profile. A failed save is only logged and the
                   // sign-in carries on.
                   store.prefs().setInt(RestStore::kHasLoggedIn, 1);
                   if (store.prefs().save() == engine::SaveResult::Failed)
                     engine::debugLogWarning("Preferences could not be saved after sign-in");
                 }),
                 {});
}

void APIManager_RMG::ResendOtp() {
  RestClient rest = RestClient::current();
  rest.ResendOtpForLoginSignUp(ludo::Otp{sMobilenumber, std::string(), rest.store().userKey(), parseClientCode(type)},
                               guarded([this](const OtpAnswer& answer) {
                                 if (!answer.tokens) return;
                                 RestStore::current().storeTokens(answer.tokens->res);
                                 if (answer.sinup.rs == kSuccess) {
                                   show(otpPanel, false);
                                   setInput(Otp, "");
                                   if (OnlineSwitch* online = OnlineSwitch::current())
                                     online->switchOnlineManager(true);
                                   show(SignupPanel, false);
                                 } else {
                                   setText(errorMsg_Otp, "Invalid Otp");
                                   restartErrorClose();
                                 }
                               }),
                               {});
}

// [SECTION] Profile fetch

void APIManager_RMG::OnPlayerProfileData() {
  RestClient::current().GetUserData(
      guarded([this](const Info& answer) {
        GameManager_RMG& session = GameManager_RMG::Instance();
        engine::Prefs& prefs = device().prefs();
        for (const PlayerInfo& row : answer.result_push) {
          if (row.status != kRowMarker) continue;
          prefs.setString(RestStore::kReferralCode, row.refcode);
          auto coins = numberToInt(row.coins);
          if (!coins) return;
          session.coinsCount = *coins;
          prefs.setString(RestStore::kCoinUpdate, ludo::numberText(row.coins));
          auto winnings = numberToInt(row.winammont);
          if (!winnings) return;
          session.winAmount = *winnings;
          session.nameMy = row.name;
          show(SignupPanel, false);
          // "fb" has no number: the index stays 0 rather than the answer stopping here.
          session.avatarMyIndex = parseInt(session.myPlayerData.GetAvatarIndex()).value_or(0);
          if (platform::RoomClient* room = roomClient()) {
            room->setPlayerProperties({{"name", session.nameMy}, {"avatarId", session.avatarMyIndex}});
            if (const auto* me = room->localPlayer()) {
              auto it = me->properties.find("name");
              if (it != me->properties.end())
                if (const auto* name = std::get_if<std::string>(&it->second)) session.nameMy = *name;
            }
          }
          device().scenes().loadScene("MenuScene_RMG");
        }
      }),
      {});
}

// [SECTION] Betting tables

void APIManager_RMG::Betting() {
  RestClient::current().GetTableBet(guarded([this](const Bet& answer) {
                                      // Reading may stop partway at a bad row; the tables before
                                      // it still replace both lists, and the old lists are dropped
                                      // even when the new ones are empty.
                                      BettingTables tables = readBettingTables(answer);
                                      twoPlayerBetting = std::move(tables.twoPlayerBetting);
                                      fourPlayerBetting = std::move(tables.fourPlayerBetting);
                                      // Without a table in row 0 the lists are updated but the
                                      // session keeps its previous bet.
                                      if (!tables.currentBet) return;
                                      GameManager_RMG& session = GameManager_RMG::Instance();
                                      session.currentBettingIndex = 0;
                                      session.currentBetAmount = tables.currentBet->bettingValue;
                                      session.currentWinningAmount = tables.currentBet->winningAmount;
                                      session.currentBetting = tables.currentBet;
                                      // The payout starts as the prize of the selected table. With
                                      // a fee of 100 and a prize of 180, currentBetAmount is 100
                                      // and payoutCoins is 180.
                                      session.payoutCoins = session.currentWinningAmount;
                                    }),
                                    {});
}

// [SECTION] Messages

void APIManager_RMG::restartErrorClose() {
  // The pending clear is cancelled first so that a new message gets its full two seconds. With
  // errors at 0 s and 1.5 s, the second stays until 3.5 s instead of vanishing at 2 s.
  cancelInvoke("ErrorClose");
  invoke("ErrorClose", 2.0, [this] {
    // One timer serves all three panels, so it empties every error label, whichever was set.
    setText(errorMsg_Login, "");
    setText(errorMsg_Otp, "");
    setText(errorMsg_Signup, "");
  });
}

}  // namespace ludo
