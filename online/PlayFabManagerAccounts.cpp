// The online manager's e-mail and social sign-in: registration, e-mail login,
// the recovery mail and the new password set with its code, the social login
// and the link of a social account. Every sign-in ends the same way: the
// first-login check, the title display name, the record writes, and the
// realtime token, after which the player's own record is read.
//
// Index: [SECTION] Helpers, [SECTION] Registration, [SECTION] E-mail login,
// [SECTION] Recovery mail, [SECTION] Social login and link.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "accounts/PlayerRecordOperations.h"
#include "core/GameManager.h"
#include "core/MyPlayerData.h"
#include "core/TextChecks.h"
#include "engine/CredentialStore.h"
#include "engine/Device.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Prefs.h"
#include "engine/Text.h"
#include "online/FacebookManager.h"
#include "online/PlayFabManager.h"
#include "platform/services/Services.h"
#include "protocol/EmailCheck.h"

namespace ludo {

// [SECTION] Helpers
namespace {

// Both keys are written in one call and removed together, because LoginWithEmailAccount uses the
// stored sign-in only when both values are present.
constexpr const char* kEmailKey = "email_account";
constexpr const char* kPasswordKey = "password";

// A dialog field that is not there reads as an empty string, so LoginWithEmailAccount and
// resetPassword refuse it like an address left blank, before any request is sent.
std::string typed(engine::InputField* field) { return field ? field->text() : std::string(); }

void setShown(engine::Object* o, bool shown) {
  if (o) o->setActive(shown);
}

// Sets the text before activating the object, so an old message is not shown first. Without a line
// the message is dropped, and the caller carries on as usual.
void say(engine::Text* line, const std::string& message) {
  if (!line) return;
  line->text = message;
  line->gameObject().setActive(true);
}

// What a refused or unanswered call tells the player, when it is not the
// dialog's own refusal: no answer at all, or the backend's rate limit.
std::optional<std::string> transportReason(const platform::AccountError& error) {
  if (error.httpStatus == 0) return FacebookManager::kNoConnection;
  if (error.httpStatus == 429) return FacebookManager::kTooManyTries;
  // Any other status, 400 for example, gives an empty result. Callers then put in their own text
  // with value_or, and LoginWithEmailAccount also uses the empty result to decide whether to drop
  // stored credentials.
  return std::nullopt;
}

// Addresses name one account whatever their letter case.
bool sameAddress(const std::string& a, const std::string& b) {
  // The sizes must match before std::equal runs, since it reads as many characters from b as a
  // holds and would otherwise pass the end of a shorter b. An empty first address matches nothing,
  // not even another empty one.
  return !a.empty() && a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
    // std::tolower is undefined for negative values, which a plain char can hold for bytes above
    // 127, hence the casts. The comparison goes byte by byte.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// A failed save is only logged; the sign-in that called this goes on.
void storeLoggedType(engine::Device& device, const std::string& type) {
  device.prefs().setString("LoggedType", type);
  if (device.prefs().save() == engine::SaveResult::Failed) engine::debugLogError("The preferences could not be saved");
}

// Hands both values over in a single setAll. A failure does not undo the sign-in in progress, it
// only leaves nothing new for LoginWithEmailAccount to read later.
void storeEmailCredentials(engine::Device& device, const std::string& email, const std::string& password) {
  if (device.credentials().setAll({{kEmailKey, email}, {kPasswordKey, password}}) == engine::StoreResult::Failed)
    engine::debugLogError("The e-mail sign-in could not be kept; the next start asks for it again");
}

// The display name set on the account is the id passed in, which the callers take from PlayFabId,
// not the player's nickname. Nothing waits for the answer: success has no handler and an error is
// only logged.
void setDisplayName(platform::AccountClient& accounts, const std::string& id) {
  accounts.updateUserTitleDisplayName(id, {}, [](const platform::AccountError& error) {
    engine::debugLogError("Title Display name updated error: " + error.error);
  });
}

}  // namespace

// [SECTION] Registration

void PlayFabManager::RegisterNewAccountWithID() {
  // Checks the dialog's three fields locally, then sends the registration. The callbacks ask for
  // FacebookManager::current() again instead of keeping this reference, so they work on the
  // dialogs current when the answer comes.
  FacebookManager& fb = FacebookManager::current();
  const std::string email = typed(fb.regiterEmail);
  const std::string password = typed(fb.registerPassword);
  const std::string nickname = typed(fb.registerNickname);
  // Hides the refusal of an earlier attempt, which would otherwise stay visible while the new
  // request runs.
  if (fb.registerInvalidInput) fb.registerInvalidInput->gameObject().setActive(false);
  // The two problem checks are true when something is wrong, while isValidEmail is true when the
  // address is fine, hence the single negation. One shared message covers all three fields.
  if (!protocol::isValidEmail(email) || passwordProblem(password) || nameProblem(nickname)) {
    say(fb.registerInvalidInput, FacebookManager::kInvalidInput);
    return;
  }
  auto* accounts = device().services().accounts.get();
  if (accounts == nullptr) {
    say(fb.registerInvalidInput, FacebookManager::kNoConnection);
    return;
  }
  accounts->registerUser(
      email, password, guarded([this, email, password, nickname](const platform::LoginResult& result) {
        auto& session = GameManager::Instance();
        FacebookManager& fb = FacebookManager::current();
        // Set before the steps below because setDisplayName takes its id from this member.
        PlayFabId = result.playFabId;
        setShown(fb.registerCanvas, false);
        storeEmailCredentials(device(), email, password);
        storeLoggedType(device(), "EmailAccount");
        session.nameMy = nickname;
        // A registered account is new by definition, so the initial records are written without
        // the CheckIfFirstTitleLogin step the login paths need. The argument is false here and for
        // e-mail login, and true for an account created through the social login.
        PlayerRecordOperations::setInitNewAccountData(false);
        if (auto* accounts = device().services().accounts.get()) setDisplayName(*accounts, PlayFabId);
        session.myPlayerData.UpdateUserData({{"LoggedType", "EmailAccount"}, {"PlayerName", session.MyPlayerName}});
        fb.showLoadingCanvas();
        GetPhotonToken();
      }),
      guarded([](const platform::AccountError& error) {
        FacebookManager& fb = FacebookManager::current();
        // Unlike the e-mail login, which shows a fixed text, registration shows the backend's own
        // message unless the call went unanswered or hit the rate limit.
        say(fb.registerInvalidInput, transportReason(error).value_or(error.errorMessage));
      }));
}

// [SECTION] E-mail login

void PlayFabManager::LoginWithEmailAccount() {
  // Signs in with the stored pair or the typed one, then settles the player's name between record
  // and session, and only then asks for the realtime token.
  FacebookManager& fb = FacebookManager::current();
  setShown(fb.loginInvalidEmailorPassword, false);
  const auto storedEmail = device().credentials().get(kEmailKey);
  const auto storedPassword = device().credentials().get(kPasswordKey);
  // The two sources are never mixed: with only the address stored, both address and password come
  // from the dialog.
  const bool fromStore = storedEmail && storedPassword;
  const std::string email = fromStore ? *storedEmail : typed(fb.loginEmail);
  const std::string password = fromStore ? *storedPassword : typed(fb.loginPassword);
  // The text and the panel that shows it are separate objects here, so say() does not fit. The
  // lambda captures nothing, so the error callback can keep a copy after this method has returned.
  const auto refuse = [](const std::string& why) {
    FacebookManager& fb = FacebookManager::current();
    if (fb.loginMessage) fb.loginMessage->text = why;
    setShown(fb.loginInvalidEmailorPassword, true);
  };
  // Stored credentials pass through the same checks as typed ones. The address is tested only for
  // being present, its length and printable text, which is looser than the isValidEmail test at
  // registration.
  if (email.empty() || email.size() > kMaxEmailBytes || !isPrintableUtf8(email) || password.empty() ||
      passwordProblem(password)) {
    refuse(FacebookManager::kInvalidInput);
    return;
  }
  auto* accounts = device().services().accounts.get();
  if (accounts == nullptr) {
    refuse(FacebookManager::kNoConnection);
    return;
  }
  accounts->loginWithEmailAddress(
      email, password, guarded([this, email, password](const platform::LoginResult& result) {
        FacebookManager& fb = FacebookManager::current();
        PlayFabId = result.playFabId;
        setShown(fb.loginCanvas, false);
        setShown(fb.idLoginDialog, false);
        storeEmailCredentials(device(), email, password);
        storeLoggedType(device(), "EmailAccount");
        auto* accounts = device().services().accounts.get();
        if (accounts == nullptr) return;
        if (result.newlyCreated)
          PlayerRecordOperations::setInitNewAccountData(false);
        else
          CheckIfFirstTitleLogin(PlayFabId, false);
        // The name is looked up before the token request, and both callbacks end in
        // GetPhotonToken, so a failed read of the records does not stop the sign-in.
        accounts->getUserData(
            PlayFabId, guarded([this](const platform::UserDataRecords& records) {
              auto& session = GameManager::Instance();
              // A name in the account's records wins over the session's. When the account has
              // none, the session's name is written to it instead.
              auto name = records.find(MyPlayerData::PlayerName);
              if (name != records.end())
                session.nameMy = name->second.Value;
              else
                session.myPlayerData.UpdateUserData({{MyPlayerData::PlayerName, session.MyPlayerName}});
              GetPhotonToken();
            }),
            guarded([this](const platform::AccountError&) { GetPhotonToken(); }));
        fb.showLoadingCanvas();
      }),
      guarded([this, fromStore, refuse](const platform::AccountError& error) {
        // Status 0 or 429 says nothing about the password, so a reason is set and the stored pair
        // is kept for another try.
        const auto reason = transportReason(error);
        // Stored credentials the backend refuses (the password was reset
        // since) would be sent again at every start; the player types new ones.
        if (fromStore && !reason) {
          (void)device().credentials().remove(kEmailKey);
          (void)device().credentials().remove(kPasswordKey);
        }
        refuse(reason.value_or(FacebookManager::kWrongEmailOrPassword));
      }));
}

// [SECTION] Recovery mail

void PlayFabManager::resetPassword() {
  // First half of the recovery: it requests the mail and, on success, opens the code step that
  // setNewPassword reads. The typed address stays in its field, where setNewPassword looks it up
  // again.
  FacebookManager& fb = FacebookManager::current();
  if (fb.resetPasswordInformationText) fb.resetPasswordInformationText->gameObject().setActive(false);
  const std::string email = typed(fb.resetPasswordEmail);
  if (email.empty() || email.size() > kMaxEmailBytes || !isPrintableUtf8(email)) {
    say(fb.resetPasswordInformationText, FacebookManager::kInvalidInput);
    return;
  }
  auto* accounts = device().services().accounts.get();
  if (accounts == nullptr) {
    say(fb.resetPasswordInformationText, FacebookManager::kNoConnection);
    return;
  }
  accounts->sendAccountRecoveryEmail(email, guarded([] {
                                       FacebookManager& fb = FacebookManager::current();
                                       say(fb.resetPasswordInformationText, FacebookManager::kResetSent);
                                       setShown(fb.resetCodeStep, true);
                                     }),
                                     guarded([](const platform::AccountError& error) {
                                       // Anything but a missing answer or the rate limit is
                                       // reported with the one text kResetUnknown, whatever the
                                       // backend gave as its error.
                                       say(FacebookManager::current().resetPasswordInformationText,
                                           transportReason(error).value_or(FacebookManager::kResetUnknown));
                                     }));
}

// Second half of the recovery. The request carries only the code and the new password; the address
// serves solely to find out whether the sign-in kept on this device belongs to the same account.
// The player is not signed in by this.
void PlayFabManager::setNewPassword() {
  FacebookManager& fb = FacebookManager::current();
  if (fb.resetPasswordInformationText) fb.resetPasswordInformationText->gameObject().setActive(false);
  const std::string code = typed(fb.resetPasswordCode);
  const std::string password = typed(fb.resetNewPassword);
  if (recoveryCodeProblem(code) || passwordProblem(password)) {
    say(fb.resetPasswordInformationText, FacebookManager::kInvalidInput);
    return;
  }
  auto* accounts = device().services().accounts.get();
  if (accounts == nullptr) {
    say(fb.resetPasswordInformationText, FacebookManager::kNoConnection);
    return;
  }
  // Read now and captured by value, so editing the field while the request runs does not change
  // which kept sign-in is compared.
  const std::string email = typed(fb.resetPasswordEmail);
  const auto changed = [this, email] {
    // The kept sign-in of this address holds the old password now: the next
    // login takes what the player types.
    if (sameAddress(device().credentials().getOr(kEmailKey, ""), email)) {
      (void)device().credentials().remove(kEmailKey);
      (void)device().credentials().remove(kPasswordKey);
    }
    FacebookManager& fb = FacebookManager::current();
    // Empties the code and password fields after success but leaves the address as typed.
    if (fb.resetPasswordCode) fb.resetPasswordCode->setText("");
    if (fb.resetNewPassword) fb.resetNewPassword->setText("");
    say(fb.resetPasswordInformationText, FacebookManager::kPasswordChanged);
  };
  // A missing answer or the rate limit takes precedence. Otherwise the error "InvalidPassword"
  // points the player to the input, and every other error is put down to the code.
  const auto refused = [](const platform::AccountError& error) {
    const std::string reason =
        error.error == "InvalidPassword" ? FacebookManager::kInvalidInput : FacebookManager::kCodeRefused;
    say(FacebookManager::current().resetPasswordInformationText, transportReason(error).value_or(reason));
  };
  accounts->resetPasswordWithCode(code, password, guarded(changed), guarded(refused));
}

// [SECTION] Social login and link

void PlayFabManager::LoginWithFacebook() {
  auto* accounts = device().services().accounts.get();
  const std::string token = device().services().social->accessToken();
  // Takes the loading canvas away and brings the login canvas back, so the player can try again.
  // It also serves the early exit below, where no request was sent.
  const auto failed = [](const platform::AccountError& error) {
    FacebookManager& fb = FacebookManager::current();
    fb.hideLoadingCanvas();
    if (fb.loginCanvas) fb.loginCanvas->setActive(true);
    say(fb.accountStatus, transportReason(error).value_or(FacebookManager::kNoConnection));
  };
  if (accounts == nullptr || token.empty()) {
    failed({});
    return;
  }
  accounts->loginWithFacebook(
      token, platform::AccountCreation::CreateWhenMissing, guarded([this](const platform::LoginResult& result) {
        auto& session = GameManager::Instance();
        auto* accounts = device().services().accounts.get();
        if (accounts == nullptr) return;
        PlayFabId = result.playFabId;
        // A new account gets its initial records and the avatar index "fb". An existing one goes
        // through the first-login check and keeps its avatar index unless its name record turns
        // out to be missing.
        if (result.newlyCreated) {
          PlayerRecordOperations::setInitNewAccountData(true);
          session.myPlayerData.UpdateUserData({{MyPlayerData::AvatarIndexKey, "fb"}});
        } else {
          CheckIfFirstTitleLogin(PlayFabId, true);
        }
        setDisplayName(*accounts, PlayFabId);
        platform::UserDataPairs pairs{{"LoggedType", "Facebook"}, {"FacebookID", session.facebookIDMy}};
        // Shared last step of the three paths below: it adds the picture address, writes the
        // collected pairs in one update and asks for the token. It takes the pairs by value
        // because each path hands over a different set.
        const auto finish = [this](platform::UserDataPairs pairs) {
          auto& session = GameManager::Instance();
          pairs.emplace_back("PlayerAvatarUrl", session.avatarMyUrl);
          session.myPlayerData.UpdateUserData(pairs);
          GetPhotonToken();
        };
        // A new account has no earlier name to respect, so the session's name is written without
        // reading the records first.
        if (result.newlyCreated) {
          pairs.emplace_back(MyPlayerData::PlayerName, session.MyPlayerName);
          finish(pairs);
          return;
        }
        // An existing account's name must not be overwritten unseen, so the records are read
        // first. If that read fails, the pairs go out without a name and the sign-in continues.
        accounts->getUserData(PlayFabId, guarded([pairs, finish](const platform::UserDataRecords& records) {
                                auto& session = GameManager::Instance();
                                // The captured pairs are const inside this lambda, so the
                                // additions go into a copy.
                                platform::UserDataPairs collected = pairs;
                                auto name = records.find(MyPlayerData::PlayerName);
                                if (name == records.end()) {
                                  collected.emplace_back(MyPlayerData::PlayerName, session.MyPlayerName);
                                  collected.emplace_back(MyPlayerData::AvatarIndexKey, "fb");
                                } else {
                                  session.nameMy = name->second.Value;
                                }
                                finish(collected);
                              }),
                              guarded([pairs, finish](const platform::AccountError&) { finish(pairs); }));
      }),
      guarded(failed));
}

// Needs a client that is already signed in, since the social account is attached to that one;
// PlayFabId therefore stays as it is. A failure removes the loading canvas and shows the reason
// but, unlike LoginWithFacebook, opens no login canvas.
void PlayFabManager::LinkFacebookAccount() {
  auto* accounts = device().services().accounts.get();
  const std::string token = device().services().social->accessToken();
  const auto failed = [](const platform::AccountError& error) {
    FacebookManager& fb = FacebookManager::current();
    fb.hideLoadingCanvas();
    say(fb.accountStatus, transportReason(error).value_or(FacebookManager::kNoConnection));
  };
  if (accounts == nullptr || token.empty() || !accounts->isClientLoggedIn()) {
    failed({});
    return;
  }
  accounts->linkFacebookAccount(token, platform::LinkMode::Force, guarded([this] {
                                  auto& session = GameManager::Instance();
                                  // Name and avatar index are written without reading the
                                  // account's records first, so the session's name replaces the
                                  // one stored there.
                                  session.myPlayerData.UpdateUserData({{"LoggedType", "Facebook"},
                                                                       {"FacebookID", session.facebookIDMy},
                                                                       {"PlayerAvatarUrl", session.avatarMyUrl},
                                                                       {MyPlayerData::PlayerName, session.nameMy},
                                                                       {MyPlayerData::AvatarIndexKey, "fb"}});
                                  // Updates the name label already on screen, if there is one, to
                                  // match the name just written.
                                  if (session.myNameGameObject)
                                    if (auto* text = session.myNameGameObject->getComponent<engine::Text>())
                                      text->text = session.nameMy;
                                  FacebookManager& fb = FacebookManager::current();
                                  // The link is made, so the menu's button for it goes away before
                                  // the token is requested again.
                                  setShown(fb.menuLinkButton, false);
                                  GetPhotonToken();
                                }),
                                guarded(failed));
}

}  // namespace ludo
