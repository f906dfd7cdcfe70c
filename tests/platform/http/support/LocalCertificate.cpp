/*
 * Creates the certificate and key by running openssl through the shell, and deletes their
 * directory at the end.
 */
#include "tests/platform/http/support/LocalCertificate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace ludo::testing {

LocalCertificate::LocalCertificate() {
  char pattern[] = "/tmp/ludo-cert-XXXXXX";
  char* made = ::mkdtemp(pattern);
  if (!made) {
    ADD_FAILURE() << "could not make a temporary directory for the certificate";
    return;
  }
  // Set only once the directory exists; the destructor takes an empty path to mean there is
  // nothing to delete.
  dir_ = made;
  std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=localhost"
      " -addext subjectAltName=IP:127.0.0.1,DNS:localhost"
      " -keyout '" +
      privateKeyFile() + "' -out '" + certificateFile() + "' >/dev/null 2>&1";
  // Output is discarded, so the exit status alone decides.
  ok_ = std::system(command.c_str()) == 0;
  if (!ok_) ADD_FAILURE() << "openssl could not make a self-signed certificate";
}

LocalCertificate::~LocalCertificate() {
  std::error_code ignored;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

}  // namespace ludo::testing
