// Token layout: "rt1.<base64url user id>.<expiry, unix seconds>.<base64url mac>".
// The MAC covers the version, the raw user id and the expiry, so neither can
// be swapped without the secret.
#include "protocol/RealtimeToken.h"

#include <sodium.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Check.h"

namespace ludo::protocol {
namespace {

constexpr std::string_view kPrefix = "rt1";
// This alphabet has no '.', so an encoded part can't be mistaken for two when the token is split
// at dots.
constexpr int kBase64Variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

void ensureSodium() {
  // sodium_init is idempotent and thread-safe; -1 means the library is unusable.
  // Without it no token can be signed or checked: stop rather than admit anybody.
  LUDO_CHECK(sodium_init() >= 0, "libsodium failed to initialise; check the library install");
}

std::string toBase64(const unsigned char* data, size_t size) {
  // The encoded length includes a terminating zero, which the resize below cuts off. A 32-byte MAC
  // needs 44 bytes here and leaves 43 characters.
  std::string out(sodium_base64_encoded_len(size, kBase64Variant), '\0');
  sodium_bin2base64(out.data(), out.size(), data, size, kBase64Variant);
  out.resize(out.find('\0'));
  return out;
}

// Decoded bytes never outnumber the characters, so text.size() is room enough. Empty text decodes
// to an empty vector and succeeds.
bool fromBase64(std::string_view text, std::vector<unsigned char>& out) {
  out.assign(text.size(), 0);
  size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end, kBase64Variant) != 0)
    return false;
  // Given an end pointer, the decoder stops at the first foreign character and still reports
  // success. This comparison is what rejects trailing junk.
  if (end != text.data() + text.size()) return false;
  out.resize(length);
  return true;
}

// Builds the exact bytes the MAC covers, such as "rt1\nann\n1700000000". Minting and checking must
// both use it, or no token would verify. The expiry holds no newline, so the last newline marks
// where the user id ends, even if the id contains one.
std::string signedText(std::string_view userId, int64_t expiry) {
  std::string text(kPrefix);
  text += '\n';
  text += userId;
  text += '\n';
  text += std::to_string(expiry);
  return text;
}

// Uses the init, update and final calls because they take a key of any length; the one-shot
// function expects a fixed key size.
void mac(std::string_view secret, std::string_view text, unsigned char out[crypto_auth_hmacsha256_BYTES]) {
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  crypto_auth_hmacsha256_final(&state, out);
}

std::vector<std::string_view> splitDots(std::string_view token) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Stops at five parts, one more than a valid token has. That is enough for the caller to see
  // there are too many, without splitting a long run of dots.
  while (parts.size() < 5) {
    const size_t dot = token.find('.', start);
    parts.push_back(token.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

}  // namespace

std::string mintRealtimeToken(std::string_view secret, std::string_view userId, WallClock::time_point expiry) {
  // A token signed with no key is one anybody could forge: refuse with an empty token, which no service accepts.
  if (!LUDO_CHECKED(!secret.empty(), "mintRealtimeToken needs the server secret; load it first")) return {};
  ensureSodium();
  // Fractions of a second are dropped, so the token carries whole seconds, as the check compares
  // them.
  const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(expiry.time_since_epoch()).count();
  unsigned char tag[crypto_auth_hmacsha256_BYTES];
  mac(secret, signedText(userId, seconds), tag);
  std::string token(kPrefix);
  token += '.';
  token += toBase64(reinterpret_cast<const unsigned char*>(userId.data()), userId.size());
  token += '.';
  token += std::to_string(seconds);
  token += '.';
  token += toBase64(tag, sizeof tag);
  return token;
}

// Checks run from shape to signature to meaning. WrongUser and Expired are therefore reported only
// for tokens signed with this secret.
TokenCheck checkRealtimeToken(std::string_view secret, std::string_view token, std::string_view userId,
                              WallClock::time_point now) {
  if (secret.empty() || token.size() > 4096) return TokenCheck::Malformed;
  ensureSodium();
  const auto parts = splitDots(token);
  if (parts.size() != 4 || parts[0] != kPrefix) return TokenCheck::Malformed;

  std::vector<unsigned char> tokenUser;
  std::vector<unsigned char> tag;
  if (!fromBase64(parts[1], tokenUser) || !fromBase64(parts[3], tag)) return TokenCheck::Malformed;
  // The comparison below reads exactly this many bytes from tag, so a shorter one must not get
  // that far.
  if (tag.size() != crypto_auth_hmacsha256_BYTES) return TokenCheck::Malformed;

  int64_t expiry = 0;
  const auto expiryText = parts[2];
  const auto [end, error] = std::from_chars(expiryText.data(), expiryText.data() + expiryText.size(), expiry);
  // from_chars stops at the first non-digit, so "12x" parses as 12 and is caught by the end check.
  // A number too large for int64_t sets error.
  if (error != std::errc() || end != expiryText.data() + expiryText.size() || expiryText.empty())
    return TokenCheck::Malformed;

  const std::string_view tokenUserText(reinterpret_cast<const char*>(tokenUser.data()), tokenUser.size());
  unsigned char expected[crypto_auth_hmacsha256_BYTES];
  // Signs the user id found in the token, not the caller's, so a genuine token of somebody else
  // gives WrongUser instead of BadSignature.
  mac(secret, signedText(tokenUserText, expiry), expected);
  // sodium_memcmp takes the same time wherever the bytes differ, so timing doesn't reveal how much
  // of a forged MAC was right.
  if (sodium_memcmp(expected, tag.data(), sizeof expected) != 0) return TokenCheck::BadSignature;

  // Only a genuine token gets to say whose it is or that it aged out.
  if (tokenUserText != userId) return TokenCheck::WrongUser;
  const int64_t nowSeconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  // The expiry second itself is already too late: with expiry 1000, a clock at 999.9 counts as 999
  // and passes, while 1000 is expired.
  if (nowSeconds >= expiry) return TokenCheck::Expired;
  return TokenCheck::Valid;
}

const char* toString(TokenCheck check) {
  switch (check) {
    case TokenCheck::Valid: return "valid";
    case TokenCheck::Malformed: return "malformed token";
    case TokenCheck::BadSignature: return "token signature does not match";
    case TokenCheck::WrongUser: return "token belongs to another user";
    case TokenCheck::Expired: return "token expired";
  }
  // Reached only by a value that matches none of the cases above.
  return "unknown";
}

}  // namespace ludo::protocol
