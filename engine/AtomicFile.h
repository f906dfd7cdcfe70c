// Whole-file reads and crash-safe writes for the stores on disk (Prefs,
// CredentialStore): write a temp file beside the target, fsync it, rename it
// over the target, fsync the directory. POSIX only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ludo::engine {

enum class FileMode { Private /* 0600 */, Shared /* 0644 */ };

// Replaces `file` with `bytes`, or leaves the old file untouched and fills
// `error` when anything fails. Creates the parent directory when missing.
[[nodiscard]] bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, FileMode mode,
                                       std::string* error = nullptr);
// The whole file, or nullopt when it cannot be read (missing included).
[[nodiscard]] std::optional<std::string> readWholeFile(const std::filesystem::path& file);
// Renames a broken file to "<name>.corrupt-<n>" so it is kept for a look but
// no longer read; returns the new path (empty on failure).
std::filesystem::path setFileAside(const std::filesystem::path& file);

}  // namespace ludo::engine
