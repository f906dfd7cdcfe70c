// The metrics every Prometheus exporter gives about its process (process_*:
// CPU time, memory, open and allowed descriptors, start time, read from
// /proc/self) and ludo_build_info, the build's version, commit and type as
// labels. The metrics page appends them to serverMetrics().render().
// Depends on protocol/BuildInfo.h.
#pragma once

#include <string>

namespace ludo::server {

// Appends the process_* samples (those /proc cannot give are left out) and ludo_build_info to `out`.
void renderProcessMetrics(std::string& out);

}  // namespace ludo::server
