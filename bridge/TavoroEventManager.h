// Carries named events with a dictionary of values from the game to the host
// gaming platform's handlers, one handler per event name. The game raises
// "GameLoaded" and "SubmitScore"; the host (or a test) registers handlers.
// One per device. Depends on engine/Device for the per-device instance.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ludo {

class TavoroEventManager {
 public:
  // A dictionary value: a text, or a list of texts.
  using EventValue = std::variant<std::string, std::vector<std::string>>;
  using EventData = std::map<std::string, EventValue>;
  using Handler = std::function<void(const EventData&)>;

  // The current device's instance; the first use creates it and runs Init().
  static TavoroEventManager& instance();

  // Creates the empty handler map when there is none.
  void Init();

  // Calls the handler stored under `eventName` with `data`. Without a handler
  // nothing happens and nothing is reported.
  static void TriggerEvent(const std::string& eventName, const EventData& data);

  // The host's way in: stores `handler` under `eventName`, replacing any
  // earlier one; an empty handler removes the entry.
  static void RegisterHandler(const std::string& eventName, Handler handler);

  std::optional<std::map<std::string, Handler>> eventDictionary;  // empty until Init()
};

}  // namespace ludo
