// The outbox is read while the server writes it (the game's code banner polls
// it): a message appears under its name only when it is whole.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "server/secrets/MailOutbox.h"

namespace ludo::server::testing {
namespace {

TEST(MailOutbox, AWatcherOfTheFolderOnlyEverReadsWholeMessages) {
  const auto dir = std::filesystem::temp_directory_path() / ("ludo-outbox-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  MailOutbox outbox(dir);
  constexpr int kMessages = 1000;
  std::atomic<bool> done{false};
  int partial = 0, read = 0;
  std::thread watcher([&] {
    std::set<std::string> seen;
    for (bool last = false; !last;) {
      last = done;  // a pass that starts after the last delivery sees every message
      std::error_code none;
      for (const auto& entry : std::filesystem::directory_iterator(dir, none)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("otp-", 0) != 0 || !seen.insert(name).second) continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        ++read;
        if (text.find("code is 123456\n") == std::string::npos) ++partial;
      }
    }
  });
  for (int i = 0; i < kMessages; ++i)
    ASSERT_TRUE(outbox.deliver("otp", "+91 9000000001", "Your code", "Your Ludo code is 123456"));
  done = true;
  watcher.join();
  EXPECT_EQ(read, kMessages);
  EXPECT_EQ(partial, 0) << "of " << read << " messages read";
  int names = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename().string().rfind("otp-", 0), 0u) << "nothing else is left in the folder";
    ++names;
  }
  EXPECT_EQ(names, kMessages);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ludo::server::testing
