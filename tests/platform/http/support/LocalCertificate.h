// A throw-away self-signed certificate for 127.0.0.1 and localhost, made with
// the openssl command in a fresh temporary directory and removed afterwards.
// Used by the client tests that speak HTTPS on loopback.
#pragma once

#include <filesystem>
#include <string>

namespace ludo::testing {

class LocalCertificate {
 public:
  LocalCertificate();  // fails the current test when openssl does not succeed
  ~LocalCertificate();

  std::string certificateFile() const { return (dir_ / "cert.pem").string(); }
  std::string privateKeyFile() const { return (dir_ / "key.pem").string(); }
  const std::filesystem::path& dir() const { return dir_; }
  bool ok() const { return ok_; }

 private:
  std::filesystem::path dir_;
  bool ok_ = false;
};

}  // namespace ludo::testing
