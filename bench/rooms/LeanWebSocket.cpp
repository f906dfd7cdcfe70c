/*
 * Speaks the client side of WebSocket over one non-blocking socket. Readiness events drive it: the
 * first one settles the connect and sends the upgrade request, and later ones flush queued bytes
 * or read until the socket is empty. What is read goes through one parser that takes the upgrade
 * reply first and whole frames after it, and keeps an unfinished tail for the next read. Callbacks
 * run inside these calls and may close the connection, so the state is checked again after them.
 * All of it belongs to the loop's thread.
 */
#include "bench/rooms/LeanWebSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "bench/rooms/ServerFrame.h"
#include "protocol/FrameCodec.h"

namespace ludo::loadgen {

namespace {

constexpr size_t kMaxUpgradeReplyBytes = 8 * 1024;

// Each thread reads into one piece of memory; only a partial frame is kept per connection.
char* readScratch(size_t& size) {
  // Shared by the thread's connections, so its content lasts only until the next read; an unused
  // tail has to be copied into in_.
  thread_local std::array<char, 64 * 1024> scratch;
  size = scratch.size();
  return scratch.data();
}

}  // namespace

LeanWebSocket::LeanWebSocket(EpollLoop& loop, const std::string& host, uint16_t port, std::string path,
                             LeanWebSocketCallbacks callbacks)
    : loop_(loop), host_(host), path_(std::move(path)), port_(port), callbacks_(std::move(callbacks)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0 || inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
    fail(fd_ < 0 ? std::strerror(errno) : "not an IPv4 address: " + host);
    return;
  }
  const int one = 1;
  // Without this, small frames could be held back to be joined with later ones, and the delay
  // would show up in the measured latency.
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // EINPROGRESS is the normal answer here; the first event on the socket tells how the connect
  // ended.
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
    fail(std::strerror(errno));
    return;
  }
  // Edge-triggered: a read that comes back short has emptied the socket, so it needs no second look.
  loop_.watch(fd_, EPOLLIN | EPOLLOUT | EPOLLET, *this);
}

LeanWebSocket::~LeanWebSocket() { close(); }

void LeanWebSocket::close() {
  if (fd_ >= 0) {
    loop_.forget(fd_);
    ::close(fd_);
    fd_ = -1;
  }
  state_ = State::Closed;
}

void LeanWebSocket::fail(const std::string& reason) {
  if (state_ == State::Closed) return;
  // Closed before the callback runs, so a failure reported from within it finds the state Closed
  // and calls nothing twice.
  close();
  if (callbacks_.closed) callbacks_.closed(reason);
}

void LeanWebSocket::onReady(uint32_t events) {
  if (state_ == State::Closed) return;
  if (state_ == State::Connecting) {
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the result of the connect; 0 means it is established.
    getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0) return fail(std::strerror(error));
    state_ = State::Upgrading;
    // The key only has to be well-formed: nothing here depends on the server's answer to it.
    out_ = "GET " + path_ + " HTTP/1.1\r\nHost: " + host_ + ":" + std::to_string(port_) +
           "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: bG9hZGdlbi1sZWFuLWtleQ==\r\n"
           "Sec-WebSocket-Version: 13\r\n\r\n";
    flush();
    return;
  }
  if ((events & EPOLLOUT) && wantWrite_) flush();
  // The flush above may have failed and closed the socket, hence the second look at the state.
  if (state_ != State::Closed && (events & (EPOLLIN | EPOLLHUP | EPOLLERR))) readSome();
}

void LeanWebSocket::send(std::string_view payload) {
  if (state_ == State::Open) sendFrame(kBinaryFrame, payload);
}

void LeanWebSocket::sendFrame(uint8_t opcode, std::string_view payload) {
  // A client masks what it sends; a zero key leaves the payload as it is.
  char header[14];
  // At most 14 bytes: 2 fixed, 8 of extended length and 4 of mask key.
  size_t length = 0;
  // The high bit marks a final frame: each message goes out as a single one.
  header[length++] = static_cast<char>(0x80 | opcode);
  // The high bit of the second byte says the payload is masked. Lengths up to 125 sit in that
  // byte; 126 announces two more bytes and 127 eight, highest first. A payload of 300 gives FE 01
  // 2C.
  if (payload.size() < 126) {
    header[length++] = static_cast<char>(0x80 | payload.size());
  } else if (payload.size() <= 0xFFFF) {
    header[length++] = static_cast<char>(0x80 | 126);
    for (int shift = 8; shift >= 0; shift -= 8) header[length++] = static_cast<char>(payload.size() >> shift);
  } else {
    header[length++] = static_cast<char>(0x80 | 127);
    for (int shift = 56; shift >= 0; shift -= 8) header[length++] = static_cast<char>(payload.size() >> shift);
  }
  for (int i = 0; i < 4; ++i) header[length++] = 0;
  out_.append(header, length);
  out_.append(payload);
  // While the socket is full the bytes only queue up, in order; the next writable event sends
  // them.
  if (!wantWrite_) flush();
}

void LeanWebSocket::flush() {
  while (!out_.empty()) {
    // MSG_NOSIGNAL turns a write to a connection the peer has closed into an error instead of a
    // signal that ends the process.
    const ssize_t sent = ::send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN) return fail(std::strerror(errno));
      wantWrite_ = true;  // until the socket says it is writable again
      return;
    }
    out_.erase(0, static_cast<size_t>(sent));
  }
  wantWrite_ = false;
}

void LeanWebSocket::readSome() {
  size_t capacity = 0;
  char* scratch = readScratch(capacity);
  // Begins as if a full read had just happened, to enter the loop; it goes on only while reads
  // fill the whole buffer.
  for (ssize_t got = static_cast<ssize_t>(capacity);
       got == static_cast<ssize_t>(capacity) && state_ != State::Closed;) {
    got = recv(fd_, scratch, capacity, 0);
    if (got == 0) return fail("closed by the server");
    if (got < 0) {
      if (errno == EINTR) {
        got = static_cast<ssize_t>(capacity);  // try again
        continue;
      }
      if (errno != EAGAIN) fail(std::strerror(errno));
      return;
    }
    if (in_.empty()) {
      // The usual case: whole frames, read where they landed.
      const std::string_view data(scratch, static_cast<size_t>(got));
      const size_t used = consume(data);
      if (state_ != State::Closed) in_.assign(data.substr(used));
    } else {
      in_.append(scratch, static_cast<size_t>(got));
      const size_t used = consume(in_);
      if (state_ != State::Closed) in_.erase(0, used);
    }
    // What is left is an unfinished frame or upgrade reply; the 16 spare bytes leave room for a
    // frame's header.
    if (in_.size() > protocol::kMaxReplyFrameBytes + 16) fail("a message larger than a reply may be");
  }
}

size_t LeanWebSocket::consume(std::string_view data) {
  size_t at = 0;
  if (state_ == State::Upgrading) {
    const size_t end = data.find("\r\n\r\n");
    if (end == std::string_view::npos) {
      if (data.size() > kMaxUpgradeReplyBytes) fail("no upgrade reply");
      // Nothing is used up, so the search starts over with the longer data after the next read.
      return 0;
    }
    if (data.substr(0, 13) != "HTTP/1.1 101 ") {
      fail("upgrade refused: " + std::string(data.substr(0, data.find("\r\n"))));
      return 0;
    }
    // Open before the callback, because send() drops messages in any other state.
    state_ = State::Open;
    // Frames may arrive in the same read as the reply; parsing goes on behind its blank line.
    at = end + 4;
    if (callbacks_.opened) callbacks_.opened();
  }
  while (state_ == State::Open) {
    const ServerFrame frame = readServerFrame(data.substr(at), protocol::kMaxReplyFrameBytes);
    if (frame.status == ServerFrame::Status::Partial) break;
    if (frame.status == ServerFrame::Status::Bad) {
      fail(frame.problem);
      break;
    }
    at += frame.size;
    switch (frame.opcode) {
      case kTextFrame:
      case kBinaryFrame:
        if (frame.final) {
          if (callbacks_.received) callbacks_.received(frame.payload);
        } else {
          // Copied, since the view's memory is reused before the later fragments arrive.
          message_.assign(frame.payload);
        }
        break;
      case kContinuationFrame:
        message_.append(frame.payload);
        // Checked on the joined length, as many small fragments can add up.
        if (message_.size() > protocol::kMaxReplyFrameBytes) {
          fail("a message larger than a reply may be");
        } else if (frame.final) {
          if (callbacks_.received) callbacks_.received(message_);
          message_.clear();
        }
        break;
      case kCloseFrame: fail("closed by the server"); break;
      // A pong has to carry the payload of the ping it answers.
      case kPingFrame: sendFrame(kPongFrame, frame.payload); break;
      default:  // a pong, or an opcode no server sends
        break;
    }
  }
  return at;
}

}  // namespace ludo::loadgen
