// The page starts no programs: the browser has no processes to start. The
// desktop notifier and URL opener stay linked as the services' defaults (the
// page puts its own in their place), so their one call to start a program
// gets the C library's "not supported" here and reports that it did nothing.
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
  return ENOSYS;
}
