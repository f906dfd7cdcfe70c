#include "server/secrets/Secrets.h"

#include <sodium.h>

#include <vector>

namespace ludo::server {

bool sodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

namespace {
std::string toHex(const unsigned char* bytes, size_t size) {
  std::string hex(size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, size);
  hex.pop_back();
  return hex;
}
}  // namespace

std::string randomToken(int bytes) {
  std::vector<unsigned char> buffer(static_cast<size_t>(bytes));
  randombytes_buf(buffer.data(), buffer.size());
  return toHex(buffer.data(), buffer.size());
}

std::string randomDigits(int digits) {
  std::string code;
  for (int i = 0; i < digits; ++i) code += static_cast<char>('0' + randombytes_uniform(10));
  return code;
}

std::uint32_t randomBelow(std::uint32_t bound) { return bound == 0 ? 0 : randombytes_uniform(bound); }

std::string randomAccountId() {
  std::string id = randomToken(8);
  for (char& c : id)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return id;
}

std::string hashSecret(const std::string& secret) {
  unsigned char hash[crypto_generichash_BYTES];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), nullptr,
                     0);
  return toHex(hash, sizeof hash);
}

std::string derivedKey(const std::string& secret, const std::string& context) {
  unsigned char key[crypto_generichash_KEYBYTES];
  const std::string input = context + ":" + secret;
  crypto_generichash(key, sizeof key, reinterpret_cast<const unsigned char*>(input.data()), input.size(), nullptr, 0);
  return std::string(reinterpret_cast<const char*>(key), sizeof key);
}

std::string keyedHash(const std::string& key, const std::string& secret) {
  unsigned char hash[crypto_generichash_BYTES];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                     reinterpret_cast<const unsigned char*>(key.data()), key.size());
  return toHex(hash, sizeof hash);
}

std::string hashPassword(const std::string& password) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return {};
  return out;
}

bool verifyPassword(const std::string& passwordHash, const std::string& password) {
  if (passwordHash.empty()) return false;
  return crypto_pwhash_str_verify(passwordHash.c_str(), password.data(), password.size()) == 0;
}

bool sameSecret(const std::string& a, const std::string& b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace ludo::server
