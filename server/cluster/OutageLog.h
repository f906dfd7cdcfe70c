// Logs a Redis outage once when it starts and once when it ends, not once
// per failed call. Not thread-safe: used under its owner's lock. spdlog only.
#pragma once

#include <spdlog/spdlog.h>

#include <string>

#include "server/cluster/RedisConnection.h"

namespace ludo::server {

class OutageLog {
 public:
  // `what` names the user ("cluster directory"), `fallback` what it does meanwhile.
  OutageLog(std::string what, std::string fallback) : what_(std::move(what)), fallback_(std::move(fallback)) {}

  void note(const RedisReply& reply) {
    if (!reply.ok() && !failing_) spdlog::warn("{}: {}; {}", what_, reply.text, fallback_);
    if (reply.ok() && failing_) spdlog::info("{}: Redis answers again", what_);
    failing_ = !reply.ok();
  }

 private:
  std::string what_, fallback_;
  bool failing_ = false;
};

}  // namespace ludo::server
