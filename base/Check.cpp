/*
 * Writes a failed check to standard error with its condition, place and verdict, then either
 * aborts the process or returns, leaving the refusal to the caller.
 */
#include "base/Check.h"

#include <cstdio>
#include <cstdlib>

namespace ludo::base {

namespace {

void report(const char* verdict, const char* condition, const char* file, int line, const char* message) {
  std::fprintf(stderr, "check failed: %s at %s:%d: %s (%s)\n", condition, file, line, message, verdict);
  // Flushed here because std::abort need not flush open streams.
  std::fflush(stderr);
}

}  // namespace

void checkFailedAndStop(const char* condition, const char* file, int line, const char* message) {
  report("stopping", condition, file, line, message);
  std::abort();
}

void checkFailedAndRefuse(const char* condition, const char* file, int line, const char* message) {
  report("refused, nothing changed", condition, file, line, message);
}

}  // namespace ludo::base
