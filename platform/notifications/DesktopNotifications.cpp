/*
 * Keeps reminders in a map keyed by id and rewrites the whole map to the JSON file after a change.
 * The constructor reloads that file through parseSchedule; schedule, cancel and deliverDue edit
 * the map and then call save, which gets its text from writeSchedule. Nothing here runs on a
 * timer: a reminder is shown only when the owner calls deliverDue with the current time.
 */
#include "platform/notifications/DesktopNotifications.h"

#include <spawn.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "engine/Log.h"

extern char** environ;

namespace ludo::platform {

DesktopNotifications::DesktopNotifications(std::filesystem::path scheduleFile) : file_(std::move(scheduleFile)) {
  if (file_.empty()) return;
  const auto text = engine::readWholeFile(file_);
  if (!text) return;
  const auto stored = parseSchedule(*text);
  if (!stored) {
    engine::debugLogWarning("The stored notification schedule could not be read; it starts empty");
    return;
  }
  // If the file repeats an id, the last entry wins.
  for (const Notification& n : *stored) schedule_[n.id] = n;
}

void DesktopNotifications::schedule(const Notification& notification) {
  schedule_[notification.id] = notification;
  save();
}

void DesktopNotifications::cancel(int id) {
  // An unknown id changes nothing, so the file is not rewritten.
  if (schedule_.erase(id) > 0) save();
}

std::vector<Notification> DesktopNotifications::deliverDue(double now) {
  std::vector<Notification> forTheGame;
  bool changed = false;
  for (auto it = schedule_.begin(); it != schedule_.end();) {
    // The bound is inclusive: with fireAt 100, a call at 99.5 keeps the entry and a call at 100
    // delivers it.
    if (it->second.fireAt > now) {
      ++it;
      continue;
    }
    if (!showOnDesktop(it->second)) forTheGame.push_back(it->second);
    // Erased even when the desktop could not show it, so the copy in forTheGame is then the only
    // one left.
    it = schedule_.erase(it);
    changed = true;
  }
  if (changed) save();
  return forTheGame;
}

std::vector<Notification> DesktopNotifications::scheduled() const {
  std::vector<Notification> all;
  for (const auto& [id, n] : schedule_) all.push_back(n);
  return all;
}

bool DesktopNotifications::showOnDesktop(const Notification& notification) const {
  // Title and text go in as separate arguments after "--", so nothing in
  // them is read as an option or by a shell.
  std::string program = "notify-send";
  std::string appName = "--app-name=Ludo";
  std::string endOfOptions = "--";
  // argv needs writable char pointers, so the strings are copied into locals that live until the
  // spawn returns.
  std::string title = notification.title;
  std::string text = notification.text;
  char* argv[] = {program.data(), appName.data(), endOfOptions.data(), title.data(), text.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // Waiting blocks the caller until the program exits, but it yields the exit status and leaves no
  // zombie process.
  int status = 0;
  // notify-send hands the message to the notification daemon and exits.
  if (waitpid(pid, &status, 0) != pid) return false;
  const bool shown = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!shown) engine::debugLog("notify-send could not show the notification; the game shows it");
  return shown;
}

// [SECTION] Stored schedule

std::optional<std::vector<Notification>> DesktopNotifications::parseSchedule(const std::string& text) {
  // The false turns off exceptions, so bad JSON comes back as a discarded value.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_array()) return std::nullopt;
  std::vector<Notification> all;
  for (const nlohmann::json& entry : doc) {
    if (!entry.is_object()) continue;
    const auto id = entry.find("id");
    const auto title = entry.find("title");
    const auto body = entry.find("text");
    const auto at = entry.find("fireAt");
    if (id == entry.end() || !id->is_number_integer() || title == entry.end() || !title->is_string() ||
        body == entry.end() || !body->is_string() || at == entry.end() || !at->is_number())
      continue;
    // Read as 64 bits first, so an id such as 2147483648 is skipped instead of being narrowed to a
    // different int.
    const auto number = id->get<std::int64_t>();
    if (number < INT32_MIN || number > INT32_MAX) continue;
    all.push_back({static_cast<int>(number), title->get<std::string>(), body->get<std::string>(), at->get<double>()});
  }
  return all;
}

std::string DesktopNotifications::writeSchedule(const std::vector<Notification>& notifications) {
  nlohmann::json doc = nlohmann::json::array();
  for (const Notification& n : notifications)
    doc.push_back({{"id", n.id}, {"title", n.title}, {"text", n.text}, {"fireAt", n.fireAt}});
  // With replace, invalid UTF-8 in a title or text becomes U+FFFD; the default handler would
  // throw.
  return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

void DesktopNotifications::save() const {
  if (file_.empty()) return;
  std::string error;
  // A failed write is only logged; the schedule in memory stays in force.
  if (!engine::writeFileAtomically(file_, writeSchedule(scheduled()), engine::FileMode::Private, &error))
    engine::debugLogWarning("The notification schedule could not be stored: " + error);
}

}  // namespace ludo::platform
