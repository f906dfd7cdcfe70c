// Secrets of the account and REST services: random tokens, their stored
// hashes, argon2id password hashes and numeric one-time codes. Everything
// secret is stored only as a hash. Uses libsodium; call only after
// sodiumReady() returned true (it initialises libsodium once per process).
#pragma once

#include <cstdint>
#include <string>

namespace ludo::server {

[[nodiscard]] bool sodiumReady();

// `bytes` random bytes written as lower-case hex (a 32-byte token is 64 characters).
std::string randomToken(int bytes = 32);
// `digits` random decimal digits, uniformly distributed.
std::string randomDigits(int digits);
// A uniform number in [0, bound); 0 when bound is 0.
std::uint32_t randomBelow(std::uint32_t bound);
// 16 random upper-case hex digits: the form of account ids.
std::string randomAccountId();
// The hash under which a token, ticket or code is stored (BLAKE2b-256, hex).
std::string hashSecret(const std::string& secret);
// A 32-byte key for one purpose (`context`), drawn from the server's secret.
std::string derivedKey(const std::string& secret, const std::string& context);
// The hash under which a short secret is stored when guessing all its values
// must need `key` too (keyed BLAKE2b-256, hex); for one-time passwords.
std::string keyedHash(const std::string& key, const std::string& secret);
// argon2id string with the interactive limits; empty when out of memory.
std::string hashPassword(const std::string& password);
[[nodiscard]] bool verifyPassword(const std::string& passwordHash, const std::string& password);
// Compares two texts in time independent of where they differ.
[[nodiscard]] bool sameSecret(const std::string& a, const std::string& b);

}  // namespace ludo::server
