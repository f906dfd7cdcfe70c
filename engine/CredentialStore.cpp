/*
 * Keeps string pairs in a map and mirrors the whole map to one encrypted file. Construction with a
 * directory loads the file, lookups read only the map, and changes update the map before rewriting
 * the file. A Failed result therefore means the new state is in memory but not on disk. The key is
 * read or made on first need and then reused.
 */
#include "engine/CredentialStore.h"

#include <sodium.h>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "engine/Log.h"

namespace ludo::engine {

namespace {
// "LUDOCRED" + version byte, then the nonce, then the secretbox of a JSON object.
constexpr std::string_view kMagic = "LUDOCRED\x01";

bool sodiumReady() {
  // sodium_init returns 1 when the library was already initialised, so only a negative result is a
  // failure.
  static const bool ready = sodium_init() >= 0;  // process-wide library init, idempotent
  return ready;
}
}  // namespace

CredentialStore::CredentialStore(std::filesystem::path dir, Log& log) : log_(log), dir_(std::move(dir)) {
  if (dir_.empty()) return;
  file_ = dir_ / "credentials.bin";
  keyFile_ = dir_ / "credentials.key";
  load();
}

bool CredentialStore::loadOrCreateKey() {
  if (!sodiumReady()) {
    log_.error("libsodium could not be initialised; credentials stay in memory only");
    return false;
  }
  if (auto bytes = readWholeFile(keyFile_)) {
    // secretbox reads a fixed number of key bytes from a raw pointer, so a shorter key would be
    // read past its end.
    if (bytes->size() == crypto_secretbox_KEYBYTES) {
      key_ = std::move(*bytes);
      return true;
    }
    setFileAside(keyFile_);
    log_.warn("Credential key file has the wrong size; it was set aside and a new key made");
  }
  std::string key(crypto_secretbox_KEYBYTES, '\0');
  randombytes_buf(key.data(), key.size());
  std::string error;
  if (!writeFileAtomically(keyFile_, key, FileMode::Private, &error)) {
    log_.error("Credential key could not be written: " + error);
    return false;
  }
  // Taken over only once it is on disk; otherwise data could be encrypted under a key that is lost
  // at exit.
  key_ = std::move(key);
  return true;
}

void CredentialStore::load() {
  // Nothing stored yet: the key is made by the first write, not at every start.
  auto bytes = readWholeFile(file_);
  if (!bytes) return;
  // Must be asked before the next call, which may create the key file. A key made just now cannot
  // open older data, so that case skips decryption.
  const bool hadKey = std::filesystem::exists(keyFile_);
  if (!loadOrCreateKey()) return;
  const size_t header = kMagic.size() + crypto_secretbox_NONCEBYTES;
  // The smallest accepted file is 9 magic, 24 nonce and 16 authentication bytes, 49 in all. This
  // also keeps the size subtraction below from wrapping around.
  bool ok = hadKey && bytes->size() >= header + crypto_secretbox_MACBYTES &&
            std::string_view(*bytes).substr(0, kMagic.size()) == kMagic;
  std::string plain;
  if (ok) {
    const auto* nonce = reinterpret_cast<const unsigned char*>(bytes->data() + kMagic.size());
    const auto* cipher = reinterpret_cast<const unsigned char*>(bytes->data() + header);
    const size_t cipherSize = bytes->size() - header;
    plain.resize(cipherSize - crypto_secretbox_MACBYTES);
    // Checks authenticity as well as decrypting, so a wrong key or an altered byte fails here.
    ok = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), cipher, cipherSize, nonce,
                                    reinterpret_cast<const unsigned char*>(key_.data())) == 0;
  }
  if (ok) {
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // counts as a failure.
    const auto doc = nlohmann::json::parse(plain, nullptr, false);
    ok = doc.is_object();
    if (ok)
      for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.value().is_string()) values_[it.key()] = it.value().get<std::string>();
  }
  sodium_memzero(plain.data(), plain.size());
  if (!ok) {
    // Left in place, the unreadable file would be overwritten by the next write.
    setFileAside(file_);
    log_.warn("Credential file could not be opened with its key; it was set aside and credentials start empty");
  }
}

StoreResult CredentialStore::write() {
  // Memory-only mode has nothing to write and counts as success.
  if (dir_.empty()) return StoreResult::Stored;
  if (key_.empty() && !loadOrCreateKey()) return StoreResult::Failed;
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [k, v] : values_) doc[k] = v;
  // Invalid UTF-8 is written as the replacement character instead of making dump throw.
  std::string plain = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string out(kMagic);
  std::string nonce(crypto_secretbox_NONCEBYTES, '\0');
  // The key stays the same between writes, so each one needs a fresh nonce; repeating one would
  // break the encryption's secrecy.
  randombytes_buf(nonce.data(), nonce.size());
  out += nonce;
  // An empty map is the 2 bytes {} and gives 18 cipher bytes, so a file of 51.
  std::string cipher(plain.size() + crypto_secretbox_MACBYTES, '\0');
  crypto_secretbox_easy(reinterpret_cast<unsigned char*>(cipher.data()),
                        reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                        reinterpret_cast<const unsigned char*>(nonce.data()),
                        reinterpret_cast<const unsigned char*>(key_.data()));
  sodium_memzero(plain.data(), plain.size());
  out += cipher;
  std::string error;
  if (!writeFileAtomically(file_, out, FileMode::Private, &error)) {
    log_.error("Credentials could not be written: " + error);
    return StoreResult::Failed;
  }
  return StoreResult::Stored;
}

std::optional<std::string> CredentialStore::get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string CredentialStore::getOr(const std::string& key, const std::string& fallback) const {
  // The fallback stands in only for a missing key; a stored empty string is returned as it is.
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

bool CredentialStore::has(const std::string& key) const { return values_.count(key) > 0; }

StoreResult CredentialStore::set(const std::string& key, std::string value) {
  values_[key] = std::move(value);
  return write();
}

StoreResult CredentialStore::setAll(std::vector<std::pair<std::string, std::string>> values) {
  // If a key occurs twice in the list, the later value wins.
  for (auto& [key, value] : values) values_[key] = std::move(value);
  return write();
}

StoreResult CredentialStore::remove(const std::string& key) {
  // Removing an unknown key changes nothing, so the file is not rewritten.
  if (values_.erase(key) == 0) return StoreResult::Stored;
  return write();
}

StoreResult CredentialStore::clear() {
  // The file stays and is rewritten with an empty object under the same key.
  values_.clear();
  return write();
}

}  // namespace ludo::engine
