// A blocking loopback TCP client for attack tests: raw HTTP bytes, a hand-made
// WebSocket handshake and masked frames, and a peer that stops reading.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace ludo::server::testing {

class PlainSocket {
 public:
  // Connects to 127.0.0.1:`port`; a small receive buffer makes a non-reader fill up quickly.
  explicit PlainSocket(uint16_t port, int receiveBuffer = 0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~PlainSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  PlainSocket(const PlainSocket&) = delete;
  PlainSocket& operator=(const PlainSocket&) = delete;

  bool connected() const { return connected_; }
  bool write(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
  // Reads until `until` appears, the peer closes, or `limit` passes.
  std::string readUntil(const std::string& until, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    std::string in;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (in.find(until) == std::string::npos) {
      const int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
      if (left <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, left) <= 0) break;
      char buffer[4096];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closedByPeer_ = true;
        break;
      }
      in.append(buffer, static_cast<size_t>(n));
    }
    return in;
  }
  // Drains what is there and reports whether the peer has closed within `limit`.
  bool peerCloses(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    readUntil(std::string(1, '\0') + "never-sent", limit);
    return closedByPeer_;
  }

  // The upgrade request for `path`; reads the answer's head.
  std::string upgrade(const std::string& path) {
    write("GET " + path +
          " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    return readUntil("\r\n\r\n");
  }
  // One binary WebSocket message as a client sends it (masked, with a zero key).
  bool sendMessage(const std::string& payload) {
    std::string frame(1, '\x82');
    if (payload.size() < 126) {
      frame += static_cast<char>(0x80 | payload.size());
    } else if (payload.size() <= 0xffff) {
      frame += '\xfe';
      frame += static_cast<char>(payload.size() >> 8);
      frame += static_cast<char>(payload.size() & 0xff);
    } else {
      frame += '\xff';
      for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((payload.size() >> shift) & 0xff);
    }
    frame.append(4, '\0');
    return write(frame + payload);
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool closedByPeer_ = false;
};

}  // namespace ludo::server::testing
