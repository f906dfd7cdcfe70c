// Contracts that stay on in release builds: a check names the broken
// condition, where it broke and what to do about it, on stderr. Used at the
// few places where a broken assumption would corrupt a board, a balance or a
// frame; everything may include it, and it includes only the standard library.
//
// Two kinds, chosen per place (say why beside each use):
//   LUDO_CHECK(cond, "what broke; what to do")
//       stops the process (std::abort) when `cond` is false. For states that
//       cannot be carried on from: memory would be overwritten, or there is
//       no old state to keep (a board built from a bad layout).
//   if (!LUDO_CHECKED(cond, "what broke; what to do")) return <refusal>;
//       reports the failure and yields `cond`, so the caller refuses the
//       operation and keeps its old state. For operations a caller can be
//       told no (a token that cannot be signed, a frame that cannot be run).
// Both evaluate `cond` once and cost a branch when it holds; the message is
// a string literal, formatted only on failure.
#pragma once

namespace ludo::base {

// Prints "check failed: COND at FILE:LINE: MESSAGE" (the failure path of the
// macros below; not for direct use).
[[noreturn]] void checkFailedAndStop(const char* condition, const char* file, int line, const char* message);
void checkFailedAndRefuse(const char* condition, const char* file, int line, const char* message);

}  // namespace ludo::base

#define LUDO_CHECK(cond, message)                                           \
  do {                                                                      \
    if (!(cond)) [[unlikely]]                                               \
      ::ludo::base::checkFailedAndStop(#cond, __FILE__, __LINE__, message); \
  } while (false)

#define LUDO_CHECKED(cond, message) \
  ((cond) ? true : (::ludo::base::checkFailedAndRefuse(#cond, __FILE__, __LINE__, message), false))
