/*
 * The signal handler only raises a flag, since little else may be done there; the next update()
 * lowers it and cuts the room connection, so signals arriving between two frames make one cut.
 */
#include "app/ConnectionFault.h"

#include <csignal>

#include "engine/Device.h"
#include "platform/rooms/NetworkRoomClient.h"

namespace ludo {

namespace {
volatile std::sig_atomic_t gCutRequested = 0;
void onCutSignal(int) { gCutRequested = 1; }
}  // namespace

void ConnectionFault::install() { std::signal(SIGUSR1, onCutSignal); }

void ConnectionFault::update() {
  if (gCutRequested == 0) return;
  gCutRequested = 0;
  device().log().info("SIGUSR1: cutting the room connection");
  room_.simulateConnectionLoss();
}

}  // namespace ludo
