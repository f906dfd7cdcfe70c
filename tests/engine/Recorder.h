// A component that writes each lifecycle call it receives into a shared
// journal, so tests can assert the order of calls across objects.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace ludo::test {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
 public:
  Recorder(Journal& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}

  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void update() override {
    ++updates;
    if (logUpdates) note("update");
  }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }
  void onApplicationPause(bool paused) override { note(paused ? "pause" : "resume"); }

  int updates = 0;
  bool logUpdates = false;

 private:
  void note(const char* what) { journal_.push_back(tag_ + ":" + what); }
  Journal& journal_;
  std::string tag_;
};

}  // namespace ludo::test
