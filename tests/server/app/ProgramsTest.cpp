// Every program says which build it is and refuses a bad command line the
// way shell scripts expect: exit 2, the program's own name, the reason on
// standard error and nothing on standard output.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <regex>
#include <string>

#include "tests/support/CommandOutput.h"

namespace {

using ludo::testing::outputOf;

struct Program {
  const char* name;
  const char* binary;
  const char* required;  // the options it cannot run without, so the unknown one is what it refuses
};

const Program kPrograms[] = {{"ludo", LUDO_CLIENT_BINARY, ""},
                             {"ludo-server", LUDO_SERVER_BINARY, ""},
                             {"ludo-loadgen", LUDO_LOADGEN_BINARY, " --server 127.0.0.1:1 --secret-file /dev/null"}};

TEST(Programs, PrintTheirVersionCommitAndBuildType) {
  for (const auto& program : kPrograms) {
    const auto run = outputOf(std::string(program.binary) + " --version");
    EXPECT_EQ(run.status, 0) << program.name;
    EXPECT_TRUE(
        std::regex_match(run.text, std::regex(std::string("^") + program.name +
                                              R"( \d+\.\d+ \(commit ([0-9a-f]+(-modified)?|unknown), \S+ build\)\n$)")))
        << program.name << ": " << run.text;
  }
}

TEST(Programs, ExitWithTwoAndTheirNameOnStandardErrorForAnUnknownOption) {
  for (const auto& program : kPrograms) {
    const std::string command = std::string(program.binary) + program.required + " --no-such-option";
    const auto errors = outputOf(command + " 2>&1 >/dev/null");
    ASSERT_TRUE(WIFEXITED(errors.status)) << program.name;
    EXPECT_EQ(WEXITSTATUS(errors.status), 2) << program.name;
    EXPECT_EQ(errors.text.rfind(std::string(program.name) + ": ", 0), 0u) << errors.text;
    EXPECT_NE(errors.text.find("--no-such-option"), std::string::npos) << errors.text;
    EXPECT_EQ(outputOf(command + " 2>/dev/null").text, "") << program.name;
    // The usage line names the program, not the path it was started by.
    const auto help = outputOf(std::string(program.binary) + " --help");
    EXPECT_NE(help.text.find(std::string("Usage: ") + program.name + " "), std::string::npos) << help.text;
  }
}

}  // namespace
