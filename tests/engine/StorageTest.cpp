/*
 * Exercises the two stores kept in the data folder, plain preferences and encrypted credentials,
 * along with their behaviour when files are damaged, lost or unwritable. The usual path is to
 * write through one device, restart the world on the same temporary folder, and read through the
 * new device, so the values must have come from disk. Stores are fetched again after a restart, as
 * the earlier device has been replaced. Preferences reach the disk at the end of a frame or
 * through save(), while credentials are expected there as soon as set() reports Stored.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "engine/AtomicFile.h"
#include "engine/Device.h"
#include "engine/Prefs.h"
#include "tests/support/World.h"

namespace ludo::test {
namespace {

// A file that can't be read gives the same empty string as an empty file.
std::string readFile(const std::filesystem::path& p) { return engine::readWholeFile(p).value_or(""); }

TEST(Prefs, ValuesSurviveARestartOfTheDevice) {
  World world(WorldOptions{.storage = Storage::TempDir});
  auto& prefs = world.device().prefs();
  prefs.setInt(":HasLoggedInPrecious:", 1);
  prefs.setFloat("MasterVolume", 0.25f);
  prefs.setString("LoggedType", "Email");
  // Quotes, a line break and a non-ASCII letter must all pass through the file's escaping
  // unchanged.
  prefs.setString("Nickname", "Zoë \"the\" one\n");
  prefs.setInt("Gone", 5);
  prefs.deleteKey("Gone");
  world.frame();  // flushed at the end of the frame

  auto& again = world.restart().prefs();
  EXPECT_EQ(again.getInt(":HasLoggedInPrecious:"), 1);
  EXPECT_EQ(again.getFloat("MasterVolume"), 0.25f);
  EXPECT_EQ(again.getString("LoggedType"), "Email");
  EXPECT_EQ(again.getString("Nickname"), "Zoë \"the\" one\n");
  EXPECT_FALSE(again.hasKey("Gone"));
}

TEST(Prefs, AKeyHoldsOneKindAndOtherKindsReadAsTheirDefault) {
  World world;
  auto& prefs = world.device().prefs();
  // There is no conversion between kinds: "12" read as an int gives the caller's default, -1.
  // Setting an int under the same key then replaces the string.
  prefs.setString("Coins", "12");
  EXPECT_EQ(prefs.getInt("Coins", -1), -1);
  prefs.setInt("Coins", 12);
  EXPECT_EQ(prefs.getString("Coins", "none"), "none");
  EXPECT_EQ(prefs.getInt("Coins"), 12);
  EXPECT_EQ(prefs.getInt("Missing", 7), 7);
  prefs.deleteAll();
  EXPECT_FALSE(prefs.hasKey("Coins"));
}

TEST(Prefs, ACorruptFileIsSetAsideAndTheStoreStartsEmptyWithALogLine) {
  // Besides text that isn't JSON, the list has valid JSON of the wrong shape: an array at the top,
  // integers too large for 32 bits, an entry with two kinds at once, and a float given as a
  // string. One bad entry condemns the whole file.
  const char* broken[] = {"{not json",
                          "[1,2,3]",
                          "{\"a\":{\"i\":99999999999}}",
                          "{\"a\":{\"i\":18446744073709551615}}",
                          "{\"a\":{\"i\":1,\"s\":\"x\"}}",
                          "{\"a\":{\"f\":\"1.5\"}}",
                          "\x89PNG\r\n"};
  for (const char* content : broken) {
    World world(WorldOptions{.storage = Storage::TempDir});
    const auto file = world.dataDir() / "prefs.json";
    world.device().prefs().setInt("Kept", 1);
    // This writes a good file first, so the later absence of "Kept" is due to the broken content
    // put over it.
    world.frame();
    { std::ofstream(file, std::ios::trunc) << content; }

    auto& device = world.restart();
    EXPECT_FALSE(device.prefs().hasKey("Kept")) << content;
    EXPECT_TRUE(device.log().contains("Preferences file")) << content;
    // The broken bytes are kept unaltered under a numbered name.
    EXPECT_EQ(readFile(world.dataDir() / "prefs.json.corrupt-1"), content);
    // The store works again from scratch and writes a good file.
    device.prefs().setInt("Fresh", 2);
    world.frame();
    EXPECT_EQ(world.restart().prefs().getInt("Fresh"), 2) << content;
  }
}

TEST(Prefs, TheFileFormatRoundTripsEveryKindOfValue) {
  // The smallest int is spelled as a subtraction because 2147483648 doesn't fit an int before the
  // minus sign applies. The string is built with a length of 3, or it would stop at the embedded
  // zero byte.
  engine::Prefs::Entries entries{{"i", -2147483647 - 1}, {"f", 1e-30f}, {"s", std::string("a\0b", 3)}, {"", 0}};
  auto parsed = engine::Prefs::parse(engine::Prefs::serialize(entries));
  // This has to stop the test on failure, since the next line dereferences the optional.
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, entries);
}

TEST(Prefs, AFailedWriteKeepsTheOldFileAndIsReported) {
  World world(WorldOptions{.storage = Storage::TempDir});
  auto& prefs = world.device().prefs();
  prefs.setInt("A", 1);
  ASSERT_EQ(prefs.save(), engine::SaveResult::Saved);
  // A directory where the temp file should go makes the write fail.
  std::filesystem::create_directory(world.dataDir() / "prefs.json.tmp");
  prefs.setInt("A", 2);
  EXPECT_EQ(prefs.save(), engine::SaveResult::Failed);
  // The new value is still waiting in memory, so the store must stay dirty for a later save to
  // write it.
  EXPECT_TRUE(prefs.dirty());
  world.runFrames(3);
  EXPECT_EQ(world.device().log().count("Preferences could not be written"), 1u) << "no retry storm every frame";
  // The file still holds 1 while memory holds 2: a failed write stops at the temp file and never
  // touches the real one.
  EXPECT_EQ(engine::Prefs::parse(readFile(prefs.file()))->at("A"), engine::Prefs::Value(1));
}

TEST(Credentials, AreEncryptedInAPrivateFileAndNeverLogged) {
  World world(WorldOptions{.storage = Storage::TempDir});
  const std::string secret = "otp-token-8f1c2e-SECRET";
  ASSERT_EQ(world.device().credentials().set("AuthToken", secret), engine::StoreResult::Stored);
  ASSERT_EQ(world.device().credentials().set("EmailPassword", "hunter2-hunter2"), engine::StoreResult::Stored);

  for (const char* name : {"credentials.bin", "credentials.key"}) {
    struct stat st {};
    ASSERT_EQ(::stat((world.dataDir() / name).c_str(), &st), 0) << name;
    // The mask drops the file type bits and leaves the permissions, where 0600 means read and
    // write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
  }
  // Nothing in the data folder holds the secret or its key name in the clear.
  for (auto& entry : std::filesystem::directory_iterator(world.dataDir())) {
    const std::string bytes = readFile(entry.path());
    EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find("hunter2"), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find("AuthToken"), std::string::npos) << entry.path();
  }
  for (auto& line : world.logLines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;

  auto& again = world.restart();
  EXPECT_EQ(again.credentials().get("AuthToken"), secret);
  EXPECT_EQ(again.credentials().getOr("EmailPassword", ""), "hunter2-hunter2");
  ASSERT_EQ(again.credentials().remove("AuthToken"), engine::StoreResult::Stored);
  // Another restart shows that the removal reached the disk and not just the device's memory.
  EXPECT_FALSE(world.restart().credentials().has("AuthToken"));
}

TEST(Credentials, ADeviceThatStoresNoSecretWritesNoKey) {
  World world(WorldOptions{.storage = Storage::TempDir});
  // Half a second of frames and a restart cover running, shutting down and opening; none of them
  // may create a key while there is nothing to encrypt.
  world.run(0.5);
  world.restart();
  EXPECT_FALSE(std::filesystem::exists(world.dataDir() / "credentials.key"));
  EXPECT_FALSE(world.device().credentials().has("AuthToken"));
}

TEST(Credentials, ValuesStoredTogetherComeBackTogetherAfterARestart) {
  World world(WorldOptions{.storage = Storage::TempDir});
  ASSERT_EQ(world.device().credentials().set("Token", "old"), engine::StoreResult::Stored);
  // One call both replaces an existing value and adds a new one, so a token and the header derived
  // from it can't end up from different logins.
  ASSERT_EQ(world.device().credentials().setAll({{"Token", "t-1"}, {"Auth", "Bearer t-1"}}),
            engine::StoreResult::Stored);
  auto& again = world.restart();
  EXPECT_EQ(again.credentials().get("Token"), "t-1");
  EXPECT_EQ(again.credentials().get("Auth"), "Bearer t-1");
}

TEST(Credentials, ATamperedFileOrALostKeyStartsEmptyInsteadOfFailing) {
  for (const char* damage : {"flip", "lose key"}) {
    World world(WorldOptions{.storage = Storage::TempDir});
    ASSERT_EQ(world.device().credentials().set("AuthToken", "abc"), engine::StoreResult::Stored);
    const auto file = world.dataDir() / "credentials.bin";
    if (std::string(damage) == "flip") {
      std::string bytes = readFile(file);
      // Flipping one bit keeps the length and nearly all the content, so the damage shows only if
      // opening the file verifies its integrity.
      bytes[bytes.size() - 1] ^= 0x01;
      ASSERT_TRUE(engine::writeFileAtomically(file, bytes, engine::FileMode::Private));
    } else {
      std::filesystem::remove(world.dataDir() / "credentials.key");
    }
    auto& device = world.restart();
    EXPECT_FALSE(device.credentials().has("AuthToken")) << damage;
    EXPECT_TRUE(device.log().contains("Credential file could not be opened")) << damage;
    // The store must accept new values after either kind of damage, and the restart below proves
    // that they can be decrypted again.
    ASSERT_EQ(device.credentials().set("AuthToken", "new"), engine::StoreResult::Stored);
    EXPECT_EQ(world.restart().credentials().get("AuthToken"), "new") << damage;
  }
}

}  // namespace
}  // namespace ludo::test
