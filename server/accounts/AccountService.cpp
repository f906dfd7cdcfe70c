// The account backend's rules. Every call is one storage transaction; secrets
// (passwords, tickets, recovery codes) are hashed before they reach the store.
//
// Index: [SECTION] Helpers, [SECTION] Sign-in, [SECTION] Recovery,
// [SECTION] User data, [SECTION] Friends, [SECTION] Tokens and time.
#include "server/accounts/AccountService.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "protocol/EmailCheck.h"
#include "server/config/BackendConfig.h"
#include "server/net/Trimmed.h"
#include "server/secrets/DisplayName.h"
#include "server/secrets/MailOutbox.h"
#include "server/secrets/Secrets.h"
#include "server/social/SocialProvider.h"
#include "server/store/Store.h"

namespace ludo::server {

// These strings travel to clients in the refusal body, so renaming one changes the protocol even
// if the enumerator stays. They are literals, so the pointer stays valid for the whole run.
const char* accountErrorName(AccountError error) {
  switch (error) {
    case AccountError::None: return "None";
    case AccountError::InvalidRequest: return "InvalidRequest";
    case AccountError::NotSignedIn: return "NotSignedIn";
    case AccountError::AccountNotFound: return "AccountNotFound";
    case AccountError::InvalidCredentials: return "InvalidCredentials";
    case AccountError::EmailTaken: return "EmailTaken";
    case AccountError::InvalidEmail: return "InvalidEmail";
    case AccountError::InvalidPassword: return "InvalidPassword";
    case AccountError::SocialTokenInvalid: return "SocialTokenInvalid";
    case AccountError::SocialAlreadyLinked: return "SocialAlreadyLinked";
    case AccountError::WrongTitle: return "WrongTitle";
    case AccountError::RateLimited: return "RateLimited";
    case AccountError::Internal: return "Internal";
  }
  return "Internal";
}

// [SECTION] Helpers
namespace {

// The limits below are held against std::string::size or passed on as such, so they are inclusive:
// an id of 100 passes, one of 101 is refused.
constexpr size_t kMaxIdLength = 100;
constexpr size_t kMaxKeyLength = 100;
constexpr size_t kMaxValueLength = 10000;
constexpr size_t kMaxPairsPerWrite = 50;
constexpr size_t kMaxDisplayName = 64;
constexpr size_t kMinPassword = 6;
constexpr size_t kMaxPassword = 1024;
// Bounds the search for a free random id, so that a broken random source cannot loop forever
// inside a transaction.
constexpr int kAccountIdAttempts = 5;

// The arguments do not reveal `T`, so callers spell it out; it must match the value type of the
// method they return from.
template <class T>
AccountResult<T> fail(AccountError error, std::string message) {
  return AccountResult<T>::failure(error, std::move(message));
}

// The message stays general on purpose: it is shown to players and gives no storage detail.
template <class T>
AccountResult<T> internal() {
  return fail<T>(AccountError::Internal, "The account service could not complete the request");
}

// Unknown and expired tickets get the same answer, since the session lookup returns no account in
// either case.
template <class T>
AccountResult<T> notSignedIn() {
  return fail<T>(AccountError::NotSignedIn, "Sign in again: the session is unknown or expired");
}

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Runs `body` in a transaction and turns a storage failure into Internal.
template <class T, class Body>
AccountResult<T> inTransaction(Store& store, TxKind kind, Body&& body) {
  // Starts as a failure, so an outcome without a finished body cannot look like success.
  AccountResult<T> result = internal<T>();
  // The body's own verdict is passed to the store: a refusal returns false, a success true. Bodies
  // therefore report problems by returning a failed result and need no separate abort.
  const TxOutcome outcome = store.transact(kind, [&](StoreTx& tx) {
    result = body(tx);
    return result.ok();
  });
  // Checked after the body ran, because the body may have produced a success that the store then
  // failed to keep. That value, a fresh ticket for example, must not reach the caller.
  if (outcome == TxOutcome::Failed) return internal<T>();
  return result;
}

}  // namespace

// Store, provider and config are held by reference and must outlive the service; the two functions
// are moved in and owned.
AccountService::AccountService(Store& store, SocialProvider& social, const BackendConfig& config,
                               RealtimeTokenMinter mintRealtimeToken, WallClock now)
    : store_(store),
      social_(social),
      config_(config),
      mintRealtimeToken_(std::move(mintRealtimeToken)),
      now_(std::move(now)) {}

// The pointer is not owned and is written without a lock, so set it before calls run on other
// threads. Null switches recovery mail off.
void AccountService::setOutbox(MailOutbox* outbox) { outbox_ = outbox; }

// An empty configured title accepts any title id; otherwise the match is exact.
bool AccountService::titleAccepted(const std::string& titleId) const {
  return config_.titleId.empty() || titleId == config_.titleId;
}

// A new session ticket for `accountId`, written in the caller's transaction.
std::string AccountService::openSession(StoreTx& tx, const std::string& accountId) {
  // The clear ticket leaves through the return value only, while the store gets its hash. Later
  // calls hash the ticket they receive and look that up.
  std::string ticket = randomToken();
  // The clock counts milliseconds and the setting seconds: a lifetime of 3600 adds 3600000 to now.
  tx.insertSession(hashSecret(ticket), accountId, now_() + config_.sessionTicketSeconds * 1000);
  return ticket;
}

// Inserts a fresh account with a random id; nullopt when another row already
// claims one of its unique fields.
std::optional<std::string> AccountService::createAccount(StoreTx& tx, AccountRow row) {
  row.createdMs = now_();
  // Needs a row with its identifying field already set; id and creation time are filled in here.
  // Only a clash of the random id leads to another round.
  for (int attempt = 0; attempt < kAccountIdAttempts; ++attempt) {
    row.id = randomAccountId();
    if (tx.accountById(row.id)) continue;
    // The id was just found free in this transaction, so a refused insert points to another unique
    // field. A new id would not help, hence nullopt at once.
    if (tx.insertAccount(row)) return row.id;
    return std::nullopt;
  }
  // Thrown instead of returned, because nullopt already means that a unique field is taken and
  // callers may report it as EmailTaken.
  throw StoreFailure("no free account id after several attempts");
}

// [SECTION] Sign-in

AccountResult<SignIn> AccountService::loginWithCustomId(const std::string& titleId, const std::string& customId,
                                                        CreateMode mode) {
  if (!titleAccepted(titleId)) return fail<SignIn>(AccountError::WrongTitle, "Unknown title id");
  if (customId.empty() || customId.size() > kMaxIdLength)
    return fail<SignIn>(AccountError::InvalidRequest, "The custom id must have 1 to 100 characters");
  // Lookup, creation and session share one transaction, so a failure cannot leave a new account
  // whose owner got no ticket.
  return inTransaction<SignIn>(store_, TxKind::Write, [&](StoreTx& tx) {
    SignIn signIn;
    // An existing account is used whatever the mode, and `creation` keeps its default, Existing.
    if (auto account = tx.accountByCustomId(customId)) {
      signIn.playFabId = account->id;
    } else if (mode == CreateMode::CreateWhenMissing) {
      AccountRow row;
      row.customId = customId;
      auto id = createAccount(tx, row);
      if (!id) return internal<SignIn>();
      signIn.playFabId = *id;
      signIn.creation = AccountCreation::Created;
    } else {
      return fail<SignIn>(AccountError::AccountNotFound, "No account has this custom id");
    }
    // Both the found and the newly created account get here, so each successful sign-in has a
    // session of its own.
    signIn.sessionTicket = openSession(tx, signIn.playFabId);
    return AccountResult<SignIn>::success(signIn);
  });
}

AccountResult<SignIn> AccountService::registerWithEmail(const std::string& titleId, const std::string& email,
                                                        const std::string& password) {
  // The cheap checks come first, so a request that is bound to fail costs no password hash.
  if (!titleAccepted(titleId)) return fail<SignIn>(AccountError::WrongTitle, "Unknown title id");
  if (!protocol::isValidEmail(email))
    return fail<SignIn>(AccountError::InvalidEmail, "The e-mail address is not valid");
  if (password.size() < kMinPassword || password.size() > kMaxPassword)
    return fail<SignIn>(AccountError::InvalidPassword, "The password must have at least 6 characters");
  // Hashing takes tens of milliseconds; do it before holding the store.
  const std::string passwordHash = hashPassword(password);
  // An empty hash signals that hashing failed; it must not be stored as an account's password.
  if (passwordHash.empty()) return internal<SignIn>();
  // loginWithEmail and the recovery mail lower the case in the same way. All three must agree, or
  // an account registered as "Ann@..." could not be found again.
  const std::string key = lowerCase(email);
  return inTransaction<SignIn>(store_, TxKind::Write, [&](StoreTx& tx) {
    if (tx.accountByEmail(key))
      return fail<SignIn>(AccountError::EmailTaken, "An account with this e-mail already exists");
    AccountRow row;
    row.email = key;
    row.passwordHash = passwordHash;
    auto id = createAccount(tx, row);
    // The lookup above covers the usual case. This one covers an insert refused over a unique
    // field, and the e-mail is the only such field this row sets besides the id.
    if (!id) return fail<SignIn>(AccountError::EmailTaken, "An account with this e-mail already exists");
    // Braced initialisers run left to right, and the session is opened only after the account row
    // exists.
    SignIn signIn{*id, openSession(tx, *id), AccountCreation::Created};
    return AccountResult<SignIn>::success(signIn);
  });
}

AccountResult<SignIn> AccountService::loginWithEmail(const std::string& titleId, const std::string& email,
                                                     const std::string& password) {
  if (!titleAccepted(titleId)) return fail<SignIn>(AccountError::WrongTitle, "Unknown title id");
  // Out-of-range input gets the same answer as a wrong password, and an oversized password never
  // reaches the slow check.
  if (email.empty() || email.size() > 254 || password.size() > kMaxPassword)
    return fail<SignIn>(AccountError::InvalidCredentials, "Wrong e-mail address or password");
  const std::string key = lowerCase(email);
  // Declared outside the lambda so that the row outlives the read transaction and the password can
  // be checked without holding the store.
  std::optional<AccountRow> account;
  // Returns true even when no account was found: that is a valid read. The empty optional is dealt
  // with below, together with a wrong password.
  if (store_.transact(TxKind::Read, [&](StoreTx& tx) {
        account = tx.accountByEmail(key);
        return true;
      }) == TxOutcome::Failed)
    return internal<SignIn>();
  // The password check runs outside the transaction: it is slow by design.
  if (!account || !verifyPassword(account->passwordHash, password))
    return fail<SignIn>(AccountError::InvalidCredentials, "Wrong e-mail address or password");
  // A second transaction, since the first was read-only and has ended. It writes just the session,
  // using the id read earlier.
  return inTransaction<SignIn>(store_, TxKind::Write, [&](StoreTx& tx) {
    SignIn signIn{account->id, openSession(tx, account->id), AccountCreation::Existing};
    return AccountResult<SignIn>::success(signIn);
  });
}

AccountResult<SignIn> AccountService::loginWithSocial(const std::string& titleId, const std::string& accessToken,
                                                      CreateMode mode) {
  if (!titleAccepted(titleId)) return fail<SignIn>(AccountError::WrongTitle, "Unknown title id");
  // The provider is asked before the transaction begins, so the store is not held while it
  // answers.
  const auto identity = social_.verifyAccessToken(accessToken);
  if (!identity) return fail<SignIn>(AccountError::SocialTokenInvalid, "The social access token is not valid");
  return inTransaction<SignIn>(store_, TxKind::Write, [&](StoreTx& tx) {
    SignIn signIn;
    // The account is found by the id the provider confirmed, never by anything the client claims
    // about itself.
    if (auto account = tx.accountBySocialId(identity->id)) {
      signIn.playFabId = account->id;
    } else if (mode == CreateMode::CreateWhenMissing) {
      AccountRow row;
      // A new social account starts with this field alone: no e-mail and no password hash.
      row.socialId = identity->id;
      auto id = createAccount(tx, row);
      if (!id) return internal<SignIn>();
      signIn.playFabId = *id;
      signIn.creation = AccountCreation::Created;
    } else {
      return fail<SignIn>(AccountError::AccountNotFound, "No account is linked to this social account");
    }
    signIn.sessionTicket = openSession(tx, signIn.playFabId);
    return AccountResult<SignIn>::success(signIn);
  });
}

AccountResult<Done> AccountService::linkSocial(const std::string& sessionTicket, const std::string& accessToken,
                                               LinkMode mode) {
  // Verified ahead of the transaction but judged inside it, after the session. A caller with both
  // a dead ticket and a bad token is therefore told NotSignedIn.
  const auto identity = social_.verifyAccessToken(accessToken);
  return inTransaction<Done>(store_, TxKind::Write, [&](StoreTx& tx) {
    auto me = tx.sessionAccount(hashSecret(sessionTicket), now_());
    if (!me) return notSignedIn<Done>();
    if (!identity) return fail<Done>(AccountError::SocialTokenInvalid, "The social access token is not valid");
    // Linking an id that the caller already holds is not a conflict; it passes through and
    // succeeds again.
    if (auto owner = tx.accountBySocialId(identity->id); owner && owner->id != *me) {
      if (mode != LinkMode::Force)
        return fail<Done>(AccountError::SocialAlreadyLinked, "This social account is linked to another account");
      // The previous owner loses the id before the caller gets it, so no two accounts hold it at
      // once. Both writes share the transaction, so the id is not left without an owner halfway.
      tx.setAccountSocialId(owner->id, {});
    }
    // Replaces any social id the caller had before; an account holds one at a time.
    tx.setAccountSocialId(*me, identity->id);
    return AccountResult<Done>::success({});
  });
}

// [SECTION] Recovery

AccountResult<Done> AccountService::sendAccountRecoveryEmail(const std::string& titleId, const std::string& email) {
  if (!titleAccepted(titleId)) return fail<Done>(AccountError::WrongTitle, "Unknown title id");
  // Tested before a code is made, so no code is stored when there is no way to mail it.
  if (outbox_ == nullptr) return internal<Done>();
  // The clear code goes into the mail and nowhere else; the store receives its hash.
  const std::string code = randomToken(16);
  const std::string key = lowerCase(email);
  // Stored before the mail goes out, so a code that reaches the player can already be redeemed.
  auto stored = inTransaction<Done>(store_, TxKind::Write, [&](StoreTx& tx) {
    auto account = tx.accountByEmail(key);
    if (!account) return fail<Done>(AccountError::AccountNotFound, "No account has this e-mail address");
    tx.insertRecoveryCode(hashSecret(code), account->id, now_() + config_.recoveryCodeSeconds * 1000);
    return AccountResult<Done>::success({});
  });
  if (!stored.ok()) return stored;
  // Sent to the lower-case address that matched the account. The lifetime is shown in whole
  // minutes: a setting of 1800 seconds reads "30 minutes".
  if (!outbox_->deliver("mail", key, "Reset your Ludo password",
                        "Someone asked to reset the password of your Ludo account.\n"
                        "Your recovery code: " +
                            code +
                            "\n"
                            "It works once and expires in " +
                            std::to_string(config_.recoveryCodeSeconds / 60) +
                            " minutes. If you did not ask for it, ignore this mail."))
    return internal<Done>();
  return stored;
}

AccountResult<Done> AccountService::resetPassword(const std::string& recoveryCode, const std::string& newPassword) {
  // Comes before the code is touched, so a password that is too short does not use up the player's
  // code.
  if (newPassword.size() < kMinPassword || newPassword.size() > kMaxPassword)
    return fail<Done>(AccountError::InvalidPassword, "The password must have at least 6 characters");
  const std::string passwordHash = hashPassword(newPassword);
  if (passwordHash.empty()) return internal<Done>();
  return inTransaction<Done>(store_, TxKind::Write, [&](StoreTx& tx) {
    // Taking the code consumes it and yields the account id. It shares the transaction with the
    // password write, so the code is spent and the password set together.
    auto account = tx.takeRecoveryCode(hashSecret(recoveryCode), now_());
    if (!account) return fail<Done>(AccountError::InvalidCredentials, "The recovery code is wrong or expired");
    tx.setAccountPassword(*account, passwordHash);
    return AccountResult<Done>::success({});
  });
}

// [SECTION] User data

AccountResult<UserData> AccountService::getUserData(const std::string& sessionTicket, const std::string& playFabId,
                                                    const std::vector<std::string>& keys) {
  // A set makes the filter below a quick lookup and absorbs duplicate keys. When empty it means no
  // filter, not an empty answer.
  const std::set<std::string> wanted(keys.begin(), keys.end());
  return inTransaction<UserData>(store_, TxKind::Read, [&](StoreTx& tx) {
    auto me = tx.sessionAccount(hashSecret(sessionTicket), now_());
    if (!me) return notSignedIn<UserData>();
    // An empty id asks for the caller's own data.
    const std::string target = playFabId.empty() ? *me : playFabId;
    // Tells an unknown id, which is an error, from an account with no public records, which gives
    // an empty success. The caller's own id needs no lookup, as the session has just produced it.
    if (target != *me && !tx.accountById(target))
      return fail<UserData>(AccountError::AccountNotFound, "No account has this id");
    UserData data;
    for (const UserDataRow& row : tx.userData(target)) {
      if (target != *me && !row.isPublic) continue;  // other players see public records only
      // Requested keys without a record are simply absent from the answer. A private record of
      // another player was skipped above and looks the same, so its existence is not revealed.
      if (!wanted.empty() && !wanted.count(row.key)) continue;
      data[row.key] = {row.value, row.updatedMs, row.isPublic ? Permission::Public : Permission::Private};
    }
    return AccountResult<UserData>::success(std::move(data));
  });
}

AccountResult<Done> AccountService::updateUserData(const std::string& sessionTicket,
                                                   const std::vector<std::pair<std::string, std::string>>& pairs,
                                                   Permission permission) {
  // All pairs are checked before the transaction opens, so one bad pair refuses the whole write
  // and none of the others is stored.
  if (pairs.size() > kMaxPairsPerWrite) return fail<Done>(AccountError::InvalidRequest, "At most 50 records per write");
  for (const auto& [key, value] : pairs)
    if (key.empty() || key.size() > kMaxKeyLength || value.size() > kMaxValueLength)
      return fail<Done>(AccountError::InvalidRequest, "Record keys have 1 to 100 characters, values at most 10000");
  return inTransaction<Done>(store_, TxKind::Write, [&](StoreTx& tx) {
    auto me = tx.sessionAccount(hashSecret(sessionTicket), now_());
    if (!me) return notSignedIn<Done>();
    // Read once, so all records of one write carry the same time.
    const std::int64_t now = now_();
    // Pairs are written in list order, and the one permission applies to them all.
    for (const auto& [key, value] : pairs) tx.putUserData(*me, {key, value, now, permission == Permission::Public});
    return AccountResult<Done>::success({});
  });
}

AccountResult<std::string> AccountService::updateUserTitleDisplayName(const std::string& sessionTicket,
                                                                      const std::string& displayName) {
  // Checked before the session, so a bad name is reported even to a caller whose ticket has
  // expired.
  if (!isDisplayName(displayName, kMaxDisplayName))
    return fail<std::string>(AccountError::InvalidRequest,
                             "The display name must have 1 to 64 characters and no control characters");
  return inTransaction<std::string>(store_, TxKind::Write, [&](StoreTx& tx) {
    auto me = tx.sessionAccount(hashSecret(sessionTicket), now_());
    if (!me) return notSignedIn<std::string>();
    tx.setAccountDisplayName(*me, displayName);
    // Hands the stored name back so that the HTTP front can echo it to the client.
    return AccountResult<std::string>::success(displayName);
  });
}

// [SECTION] Friends

AccountResult<std::vector<FriendInfo>> AccountService::getFriendsList(const std::string& sessionTicket,
                                                                      SocialFriends social) {
  using Result = AccountResult<std::vector<FriendInfo>>;
  return inTransaction<std::vector<FriendInfo>>(store_, TxKind::Read, [&](StoreTx& tx) {
    auto me = tx.sessionAccount(hashSecret(sessionTicket), now_());
    if (!me) return notSignedIn<std::vector<FriendInfo>>();
    std::vector<FriendInfo> friends;
    // Account ids already in the answer; the social pass below uses them to avoid listing a player
    // twice.
    std::set<std::string> listed;
    for (const std::string& id : tx.friendIds(*me)) {
      auto account = tx.accountById(id);
      if (!account) continue;  // a friend whose account is gone is no longer shown
      friends.push_back({account->id, account->displayName, account->socialId});
      listed.insert(account->id);
    }
    // Adds players known through the social provider after the stored friends. These are computed
    // for this answer and not written to the friends list.
    if (social == SocialFriends::Include) {
      auto self = tx.accountById(*me);
      // Without a linked social id there is nobody to ask the provider about, so the stored
      // friends are the whole answer.
      if (self && !self->socialId.empty()) {
        for (const SocialIdentity& buddy : social_.friendsOf(self->socialId)) {
          auto account = tx.accountBySocialId(buddy.id);
          // Skips social friends who have no account here and those already listed. With stored
          // friends A and B and social friends B and C, the answer is A, B, C.
          if (!account || listed.count(account->id)) continue;
          friends.push_back({account->id, account->displayName, account->socialId});
          // Guards against the provider naming the same person twice.
          listed.insert(account->id);
        }
      }
    }
    return Result::success(std::move(friends));
  });
}

AccountResult<Done> AccountService::addFriend(const std::string& sessionTicket, const std::string& friendPlayFabId) {
  return inTransaction<Done>(store_, TxKind::Write, [&](StoreTx& tx) {
    auto me = tx.sessionAccount(hashSecret(sessionTicket), now_());
    if (!me) return notSignedIn<Done>();
    // Compares account ids, so it has to wait until the session has been resolved.
    if (friendPlayFabId == *me) return fail<Done>(AccountError::InvalidRequest, "A player cannot befriend themselves");
    if (!tx.accountById(friendPlayFabId)) return fail<Done>(AccountError::AccountNotFound, "No account has this id");
    tx.addFriend(*me, friendPlayFabId);
    return AccountResult<Done>::success({});
  });
}

AccountResult<Done> AccountService::removeFriend(const std::string& sessionTicket, const std::string& friendPlayFabId) {
  return inTransaction<Done>(store_, TxKind::Write, [&](StoreTx& tx) {
    auto me = tx.sessionAccount(hashSecret(sessionTicket), now_());
    if (!me) return notSignedIn<Done>();
    // The caller's own list decides the result. If the player is not on it, the call ends here and
    // the other side's list is left alone.
    if (!tx.removeFriend(*me, friendPlayFabId))
      return fail<Done>(AccountError::AccountNotFound, "This player is not on the friends list");
    // A friendship ends for both: the other player's list loses this one too.
    (void)tx.removeFriend(friendPlayFabId, *me);
    return AccountResult<Done>::success({});
  });
}

// [SECTION] Tokens and time

AccountResult<std::string> AccountService::getRealtimeToken(const std::string& sessionTicket,
                                                            const std::string& appId) {
  // Trimmed once and used for both the comparison and the token, so " app " and "app" give a token
  // for the same application.
  const std::string app = trimmed(appId);
  // An empty configured id lets any application id through.
  if (!config_.realtimeAppId.empty() && app != config_.realtimeAppId)
    return fail<std::string>(AccountError::InvalidRequest, "Unknown realtime application id");
  auto me = accountOfSession(sessionTicket);
  // The failed result already has this method's return type, so NotSignedIn or Internal passes on
  // unchanged.
  if (!me.ok()) return me;
  // Calling an empty std::function would throw; this turns a service built without a minter into
  // an ordinary error.
  if (!mintRealtimeToken_) return internal<std::string>();
  return AccountResult<std::string>::success(mintRealtimeToken_(me.value, app));
}

// Reads the clock that also sets and checks the expiry times, without touching the store.
AccountResult<std::int64_t> AccountService::getTime() { return AccountResult<std::int64_t>::success(now_()); }

// The lookup compares the ticket's hash and the current time, so an expired session counts as
// unknown. Its transaction has ended by the time getRealtimeToken mints a token.
AccountResult<std::string> AccountService::accountOfSession(const std::string& sessionTicket) {
  return inTransaction<std::string>(store_, TxKind::Read, [&](StoreTx& tx) {
    auto me = tx.sessionAccount(hashSecret(sessionTicket), now_());
    if (!me) return notSignedIn<std::string>();
    return AccountResult<std::string>::success(*me);
  });
}

}  // namespace ludo::server
