// The server's e-mail address check, which must agree with the client's.
#include <gtest/gtest.h>

#include "protocol/EmailCheck.h"

namespace ludo::protocol {
namespace {

// Runs the shared address check over one table of accepted and one of refused addresses. Many
// refused entries differ from an accepted one in a single detail, so a failure points at the rule
// that changed.
TEST(EmailCheck, AcceptsTheAddressFormsPlayersUse) {
  const char* valid[] = {
      "a@b.co",
      "asha@example.com",
      "asha.k@mail.example.org",
      "x_y-z+tag@d.io",
      "a!#$%&'*+/=?^`{|}~b@x.in",
      "9user@1host.c0",
      "asha@[127.0.0.1]",
      "\"odd name\"@example.com",
      "u@sub_Host.example.com",
      "a@b.abcdefghijklmnopqrstuvwx",
  };
  for (const char* email : valid) EXPECT_TRUE(isValidEmail(email)) << "address: " << email;
}

// The tables mark the limits from both sides. The last part of the domain may have 2 to 24
// characters: 24 letters pass above, while 1 and 25 fail here. A capital inside a domain part
// passes, as in sub_Host, but one at its start fails, as in Sub.
TEST(EmailCheck, RefusesWhatTheClientRefuses) {
  const char* invalid[] = {
      "",
      "asha",
      "Asha@example.com",
      "asha.@example.com",
      ".asha@example.com",
      "as..ha@example.com",
      "asha@example",
      "asha@example.c",
      "asha@example.Com",
      "asha@-x.com",
      "asha@example.com-",
      "asha@@example.com",
      "asha@[1.2.3]",
      "asha@[1.2.3.4444]",
      "\"\"@example.com",
      "\"a\\\"@example.com",
      "a b@example.com",
      "asha@exa mple.com",
      "a@b.abcdefghijklmnopqrstuvwxy",
      "u@Sub.example.com",
  };
  for (const char* email : invalid) EXPECT_FALSE(isValidEmail(email)) << email;
}

}  // namespace
}  // namespace ludo::protocol
