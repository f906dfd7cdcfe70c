// The desktop's notifications: a stored schedule that outlives the app,
// notify-send started with the title and text as separate arguments, and the
// game's own display when the desktop cannot show them.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Device.h"
#include "platform/notifications/DesktopNotifications.h"

namespace ludo {
namespace {

namespace fs = std::filesystem;
using platform::DesktopNotifications;
using platform::Notification;

// Checks desktop reminders without a real desktop, by putting a small shell script named
// notify-send on a private PATH and reading back the arguments it recorded. Each test works in its
// own temporary folder, which holds the script, its record and the schedule file. PATH belongs to
// the whole process, so it is saved before and restored after each test. Time is a plain number
// handed to deliverDue(), so nothing has to wait.
class DesktopNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    dir = fs::temp_directory_path() / ("ludo-notify-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    const char* path = std::getenv("PATH");
    // Copied because a later setenv may invalidate the pointer, and guarded because a std::string
    // must not be built from null.
    oldPath = path ? path : "";
  }
  void TearDown() override {
    ::setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(dir);
  }
  // A notify-send that writes each argument on its own line and exits with `status`.
  void fakeNotifySend(int status) {
    const fs::path script = dir / "bin" / "notify-send";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // anything runs it. It appends, so several calls in one test would add up in the same record.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << (dir / "args").string()
                          << "'; done\nexit " << status << "\n";
    fs::permissions(script, fs::perms::owner_all);
    ::setenv("PATH", (dir / "bin").c_str(), 1);
  }
  std::string recordedArgs() {
    std::ifstream in(dir / "args");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  engine::Device device;  // for the log lines
  fs::path dir;
  std::string oldPath;
};

TEST_F(DesktopNotificationsTest, ADueReminderGoesToNotifySendWithItsWordsAsSeparateArguments) {
  fakeNotifySend(0);
  DesktopNotifications notifications(dir / "schedule.json");
  // The title would create a file named pwned if it ever passed through a shell.
  notifications.schedule({1, "Ludo; $(touch pwned)", "Get your free spin!", 1000});
  // A reminder is due from its exact time on: nothing happens at 999, and it goes out at 1000.
  EXPECT_TRUE(notifications.deliverDue(999).empty());
  EXPECT_TRUE(notifications.deliverDue(1000).empty()) << "shown by the desktop, nothing for the game";
  // The "--" ends the options, so a title that begins with a dash is still taken as text.
  EXPECT_EQ(recordedArgs(), "--app-name=Ludo\n--\nLudo; $(touch pwned)\nGet your free spin!\n");
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_TRUE(notifications.scheduled().empty());
}

TEST_F(DesktopNotificationsTest, WithoutADesktopDaemonTheGameShowsIt) {
  for (int status : {-1, 1}) {  // -1: no notify-send at all; 1: it found no daemon
    SCOPED_TRACE(status);
    if (status < 0)
      ::setenv("PATH", (dir / "empty").c_str(), 1);
    else
      fakeNotifySend(status);
    // Built without a file and anew for each status, so no schedule carries over between the two
    // rounds.
    DesktopNotifications notifications;
    notifications.schedule({1, "Ludo", "Get your free spin!", 10});
    const auto forTheGame = notifications.deliverDue(10);
    ASSERT_EQ(forTheGame.size(), 1u);
    EXPECT_EQ(forTheGame[0].text, "Get your free spin!");
  }
}

TEST_F(DesktopNotificationsTest, TheScheduleOutlivesTheAppAndABrokenFileStartsEmpty) {
  {
    DesktopNotifications first(dir / "schedule.json");
    first.schedule({1, "Ludo", "old", 50});
    // The same id replaces the earlier entry, and cancel removes id 2, so one entry is left to
    // reload.
    first.schedule({1, "Ludo", "replaced", 60});
    first.schedule({2, "Ludo", "other", 70});
    first.cancel(2);
  }
  DesktopNotifications again(dir / "schedule.json");
  ASSERT_EQ(again.scheduled().size(), 1u);
  EXPECT_EQ(again.scheduled()[0].text, "replaced");
  EXPECT_EQ(again.scheduled()[0].fireAt, 60);

  // The last text is valid JSON, but its id does not fit a 32-bit integer.
  for (const char* broken : {"", "{", "[1, {\"id\": \"x\"}]",
                             "[{\"id\": 99999999999, \"title\": \"a\", "
                             "\"text\": \"b\", \"fireAt\": 1}]"}) {
    SCOPED_TRACE(broken);
    const auto parsed = DesktopNotifications::parseSchedule(broken);
    // Either no result or an empty list is accepted; a partly read schedule is not.
    if (parsed) { EXPECT_TRUE(parsed->empty()); }
  }
}

}  // namespace
}  // namespace ludo
