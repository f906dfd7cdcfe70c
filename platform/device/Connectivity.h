// The device's yes/no answer to "are we connected?", asked once a second by the
// match's offline connection watch and when an offline match is left.
// Implementations: DesktopConnectivity (network interfaces), RecordingConnectivity.
#pragma once

namespace ludo::platform {

class Connectivity {
 public:
  virtual ~Connectivity() = default;

  // True when the device has a usable connection. Must be cheap: it is called
  // from the frame loop and may not block on the network.
  virtual bool isConnectedFast() = 0;
};

}  // namespace ludo::platform
