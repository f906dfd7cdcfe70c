// Where the server "sends" mail and text messages in local use: one file per
// message in a directory only the server's user can read (directory 0700,
// files 0600), because messages carry one-time passwords and recovery codes.
// Used by AccountService (recovery mail) and RestService (one-time passwords).
#pragma once

#include <filesystem>
#include <mutex>
#include <string>

namespace ludo::server {

class MailOutbox {
 public:
  explicit MailOutbox(std::filesystem::path directory);

  // Writes one message. `kind` ("otp", "mail") prefixes the file name, which
  // otherwise holds only a sequence number and the time, never the recipient.
  // False when the directory or file cannot be written; the message is lost.
  [[nodiscard]] bool deliver(const std::string& kind, const std::string& recipient, const std::string& subject,
                             const std::string& body);

  const std::filesystem::path& directory() const { return directory_; }

 private:
  std::filesystem::path directory_;
  std::mutex mutex_;
  unsigned long sequence_ = 0;
};

}  // namespace ludo::server
