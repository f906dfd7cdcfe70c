/*
 * Keeps one generation of backend services in force and swaps it for a fresh one on reload().
 * Requests, health checks and the swap meet at current_, which is read and replaced under mutex_.
 * A request holds its own copy of the pointer while the handler runs, so a swap does not destroy
 * the services under it. The replacement is opened completely before the swap, so a failed reload
 * leaves current_ as it was.
 */
#include "server/app/ReloadableBackend.h"

#include <chrono>
#include <map>
#include <thread>

#include "server/store/Store.h"

namespace ludo::server {

struct ReloadableBackend::Generation {
  std::unique_ptr<BackendServices> services;
  std::map<std::string, HttpHandler> handlers;  // by path prefix
};

std::shared_ptr<ReloadableBackend::Generation> ReloadableBackend::openGeneration(
    const BackendOptions& options, const std::filesystem::path& settingsFile, std::string& error) {
  // Works on a copy, so the caller's options keep their own config: if the settings file is
  // deleted, the next reload falls back to that and not to the last file read.
  BackendOptions these = options;
  if (std::filesystem::exists(settingsFile)) {
    auto config = loadBackendConfig(settingsFile.string(), error);
    if (!config) {
      error = "the settings are broken: " + error;
      return nullptr;
    }
    these.config = std::move(*config);
  }
  auto generation = std::make_shared<Generation>();
  generation->services = BackendServices::open(std::move(these), error);
  if (!generation->services) {
    error = "the backend services cannot start: " + error;
    return nullptr;
  }
  generation->services->registerHandlers(
      [&](std::string prefix, HttpHandler handler) { generation->handlers[std::move(prefix)] = std::move(handler); });
  return generation;
}

std::shared_ptr<ReloadableBackend> ReloadableBackend::open(BackendOptions options, std::filesystem::path settingsFile,
                                                           std::string& error) {
  auto first = openGeneration(options, settingsFile, error);
  if (!first) return nullptr;
  auto backend = std::shared_ptr<ReloadableBackend>(new ReloadableBackend());
  backend->options_ = std::move(options);
  backend->settingsFile_ = std::move(settingsFile);
  backend->current_ = std::move(first);
  return backend;
}

std::shared_ptr<ReloadableBackend::Generation> ReloadableBackend::current() {
  std::lock_guard lock(mutex_);
  return current_;
}

std::vector<std::pair<std::string, HttpHandler>> ReloadableBackend::handlers() {
  std::vector<std::pair<std::string, HttpHandler>> out;
  for (const auto& [prefix, unused] : current()->handlers)
    out.emplace_back(prefix, [this, prefix = prefix](HttpRequest request, HttpResponder respond) {
      // The generation stays alive while its handler queues the request; its
      // destructor then finishes what it queued.
      const auto generation = current();
      // at() throws for an absent prefix. The paths were fixed when handlers() ran, so a later
      // generation has to register the same ones.
      generation->handlers.at(prefix)(std::move(request), std::move(respond));
    });
  return out;
}

bool ReloadableBackend::reload(std::string& error) {
  // Held to the end, so a second reload waits until the first has also retired its old services.
  // The calling thread must not hold a generation itself, or the wait below would not end.
  std::lock_guard reloading(reloadMutex_);
  auto next = openGeneration(options_, settingsFile_, error);
  if (!next) return false;
  std::shared_ptr<Generation> old;
  {
    std::lock_guard lock(mutex_);
    old = std::exchange(current_, std::move(next));
  }
  // The old services finish their queued requests here, not on a network
  // thread that happened to hold the last reference.
  while (old.use_count() > 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  old.reset();
  return true;
}

bool ReloadableBackend::storeAnswers() {
  // The pointer from current() lives to the end of this statement, so a reload waits for the check
  // too.
  return current()->services->store().transact(TxKind::Read, [](StoreTx&) { return true; }) == TxOutcome::Committed;
}

}  // namespace ludo::server
