// The store contract every backend must keep, as one parameterised gtest
// suite (StoreContract): each backend's test binary instantiates it with a
// StoreBackend that opens its store and can look behind the store's back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "server/store/Store.h"

namespace ludo::server::testing {

class StoreBackend {
 public:
  virtual ~StoreBackend() = default;
  // Opens the same data every time (one file, one database); null with `error` set when it cannot.
  virtual std::unique_ptr<Store> open(std::string& error) = 0;
  // A statement or one-number query straight on the data, past the store.
  virtual void exec(const std::string& sql) = 0;
  virtual std::int64_t queryInt(const std::string& sql) = 0;
  virtual int schemaVersion() = 0;
  // Marks the data as written by a server with a newer schema.
  virtual void pretendNewerSchema() = 0;
};

struct StoreBackendKind {
  std::string name;
  // Fresh, empty data per call; null (with the reason in `why`) skips the test.
  std::function<std::unique_ptr<StoreBackend>(std::string& why)> make;
};

inline void PrintTo(const StoreBackendKind& kind, std::ostream* out) { *out << kind.name; }

class StoreContract : public ::testing::TestWithParam<StoreBackendKind> {
 protected:
  void SetUp() override;
  std::unique_ptr<Store> open();
  std::int64_t addPlayer(Store& store, const std::string& phone);
  std::vector<BalanceAudit> audit(Store& store);

  std::unique_ptr<StoreBackend> backend;
};

}  // namespace ludo::server::testing
