// Puts a service core (RoomServer, ChatServer) behind a WebSocket path on
// every network thread: one core per thread, each holding the connections
// and rooms (or presences) it owns. Frames in go to the core that holds the
// connection, with the current time; the core's outbox goes out to the
// peers, each distinct message encoded once into a pooled frame however many
// receive it. Between threads everything travels by message: a mailbox per
// thread (a short lock to hand a batch over) and a wakeup of its thread; a
// pass sends each other thread at most one batch. Nothing is locked on the
// way of a message inside one thread.
//
// A connection's socket stays on the thread that accepted it; when its core
// hands it over to another (it joins a room there), frames read from it go
// to that core, and that core's deliveries come back to the socket's thread.
//
//   CoreThreads<RoomServer> rooms(threads, [&](unsigned) { return config; }, post);
//   http.addWebSocketService("/realtime", rooms.services());
//
// Used by ServerApp; depends on WebSocketService.h, SharedFrame.h and the core's headers.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "protocol/FrameCodec.h"
#include "protocol/RealtimeToken.h"
#include "server/net/WebSocketService.h"
#include "server/rooms/ConnectionFront.h"

namespace ludo::server {

// Runs a task on network thread `thread` (HttpServer::post).
using PostToThread = std::function<void(unsigned thread, std::function<void()> task)>;

template <class Core>
class CoreService final : public WebSocketService {
 public:
  using Mail = typename Core::Mail;

  template <class Config>
  CoreService(ShardPlace place, Config config) : place_(place), core_(std::move(config), place) {}

  // Before the first connection: the services of all threads, and how to wake one.
  void connect(std::vector<CoreService*> all, PostToThread post) {
    all_ = std::move(all);
    post_ = std::move(post);
    outgoing_.resize(all_.size());
  }

  void attach(WebSocketPeers& peers) override { peers_ = &peers; }
  void onOpen(ConnectionId id, WebSocketPeers& peers, const std::string&) override {
    peers_ = &peers;
    where_[id] = Where{place_.index, {}};
    core_.open(id, now());
    flush();
  }
  void onMessage(ConnectionId id, std::string_view message) override {
    auto it = where_.find(id);
    if (it == where_.end()) return;
    if (it->second.core != place_.index) {
      // Its core is elsewhere: the message goes there in a frame of our pool.
      SharedFrame frame = peers_->newFrame();
      frame.bytes().assign(message);
      queue(it->second.core, Crossing{Kind::Inbound, id, std::move(frame)});
      sendOutgoing();
      return;
    }
    receiveHere(id, message, now());
    flush();
  }
  void onOversizedMessage(ConnectionId id) override {
    auto it = where_.find(id);
    if (it == where_.end()) return;
    if (it->second.core != place_.index) {
      queue(it->second.core, Crossing{Kind::Oversized, id});
      sendOutgoing();
      return;
    }
    oversizedHere(id);
    flush();
  }
  void onClose(ConnectionId id) override {
    auto it = where_.find(id);
    if (it == where_.end()) return;
    const Where where = std::move(it->second);
    where_.erase(it);
    // The cores it passed through forget its forwarding address once they have passed on what came before.
    for (const unsigned core : where.before) {
      if (core == where.core) continue;
      if (core == place_.index)
        movedTo_.erase(id);
      else
        queue(core, Crossing{Kind::Forget, id});
    }
    if (where.core != place_.index) {
      queue(where.core, Crossing{Kind::Closed, id});
      sendOutgoing();
      return;
    }
    closeHere(id);
    flush();
  }
  void onTick() override {
    core_.tick(now());
    flush();
  }

  // This thread's core; read it on this thread only.
  Core& core() { return core_; }
  // On the service's thread: `change` works on the core (news from another
  // node of a cluster, say), then what it queued goes out.
  template <class Change>
  void apply(Change&& change) {
    change(core_);
    flush();
  }

 private:
  enum class Kind : uint8_t {
    Inbound,    // a message read from the connection, for the core that holds it
    Oversized,  // the connection sent too much, for the core that holds it
    Closed,     // the connection is gone, for the core that holds it
    Outbound,   // a frame for a connection of the receiving thread
    Adopted,    // to the socket's thread: the connection now lives on `core`
    Forget,     // to a core it passed through, once it closed: no more frames come for it
    Mail,       // from core to core
  };
  struct Crossing {
    Kind kind = Kind::Mail;
    ConnectionId id = 0;
    SharedFrame frame;
    AfterSend after = AfterSend::KeepOpen;
    unsigned core = 0;  // Adopted: where it lives now
    std::optional<Mail> mail;
  };
  struct Where {
    unsigned core = 0;             // the core that holds it (as far as this thread knows)
    std::vector<unsigned> before;  // cores that held it earlier and may still forward to the next
  };

  static protocol::WallClock::time_point now() { return protocol::WallClock::now(); }

  void receiveHere(ConnectionId id, std::string_view message, protocol::WallClock::time_point at) {
    if (!core_.holds(id)) {
      forward(id, message);
      return;
    }
    if (!protocol::splitFrames(message, frames_)) {
      core_.receiveFrame(id, message, at);  // not even msgpack: the core refuses it
      routeMail();
      return;
    }
    size_t done = 0;
    for (const auto frame : frames_) {
      core_.receiveFrame(id, frame, at);
      done += frame.size();
      routeMail();
      // A frame that moved the connection (a join on another thread): the rest follows it there.
      if (!core_.holds(id)) {
        if (done < message.size()) forward(id, message.substr(done));
        return;
      }
    }
  }
  // Sends what came for a connection this core handed on after it.
  void forward(ConnectionId id, std::string_view message) {
    auto moved = movedTo_.find(id);
    if (moved == movedTo_.end()) return;
    SharedFrame frame = peers_->newFrame();
    frame.bytes().assign(message);
    queue(moved->second, Crossing{Kind::Inbound, id, std::move(frame)});
  }
  void oversizedHere(ConnectionId id) {
    if (core_.holds(id))
      core_.refuseOversized(id, now());
    else if (auto moved = movedTo_.find(id); moved != movedTo_.end())
      queue(moved->second, Crossing{Kind::Oversized, id});
  }
  void closeHere(ConnectionId id) {
    if (core_.holds(id)) {
      core_.closed(id, now());
    } else if (auto moved = movedTo_.find(id); moved != movedTo_.end()) {
      queue(moved->second, Crossing{Kind::Closed, id});
      movedTo_.erase(moved);
    }
  }

  // [Mailbox] Any thread: appends a batch and wakes this thread once for all batches waiting.
  void put(std::vector<Crossing>& batch) {
    bool wake = false;
    {
      std::lock_guard lock(mailboxMutex_);
      for (auto& crossing : batch) mailbox_.push_back(std::move(crossing));
      wake = !wakeScheduled_;
      wakeScheduled_ = true;
    }
    batch.clear();
    if (wake) post_(place_.index, [this] { drain(); });
  }

  void drain() {
    {
      std::lock_guard lock(mailboxMutex_);
      draining_.swap(mailbox_);  // both keep their room
      wakeScheduled_ = false;
    }
    const auto at = now();
    for (auto& c : draining_) {
      switch (c.kind) {
        case Kind::Inbound: receiveHere(c.id, *c.frame, at); break;
        case Kind::Oversized: oversizedHere(c.id); break;
        case Kind::Closed: closeHere(c.id); break;
        case Kind::Outbound:
          if (peers_) {
            peers_->send(c.id, std::move(c.frame));
            if (c.after == AfterSend::Close) peers_->close(c.id);
          }
          break;
        case Kind::Adopted: moved(c.id, c.core); break;
        case Kind::Forget: movedTo_.erase(c.id); break;
        case Kind::Mail: {
          const auto* handover = std::get_if<typename Core::Handover>(&*c.mail);
          const ConnectionId moving = handover ? handover->connection.id : 0;
          core_.deliver(std::move(*c.mail), at);
          routeMail();  // it may have moved on at once, and what follows in this batch must follow it
          if (moving != 0) {
            // Later frames of its socket come straight here.
            const unsigned socketThread = threadOf(moving, place_.count);
            if (socketThread == place_.index)
              moved(moving, place_.index);
            else
              queue(socketThread, Crossing{Kind::Adopted, moving, {}, AfterSend::KeepOpen, place_.index});
          }
          break;
        }
      }
    }
    draining_.clear();
    flush();
  }

  // On the socket's thread: the connection lives on `core` now.
  void moved(ConnectionId id, unsigned core) {
    auto it = where_.find(id);
    if (it == where_.end()) return;  // closed meanwhile; its Closed is on its way along the cores
    auto& before = it->second.before;
    if (std::find(before.begin(), before.end(), it->second.core) == before.end()) before.push_back(it->second.core);
    it->second.core = core;
  }

  void flush() {
    core_.outbox().takeInto(deliveries_);
    if (!deliveries_.empty() && peers_) {
      // A relay's deliveries come together; the few distinct messages of a pass are looked up in a short list.
      for (auto& d : deliveries_) {
        auto known =
            std::find_if(encoded_.begin(), encoded_.end(), [&](const auto& e) { return e.first == d.message; });
        if (known == encoded_.end()) {
          SharedFrame frame = peers_->newFrame();
          protocol::encodeFrameInto(*d.message, frame.bytes());
          known = encoded_.insert(encoded_.end(), {d.message, std::move(frame)});
        }
        const unsigned thread = threadOf(d.to, place_.count);
        if (thread == place_.index) {
          peers_->send(d.to, known->second);
          if (d.after == AfterSend::Close) peers_->close(d.to);
        } else {
          queue(thread, Crossing{Kind::Outbound, d.to, known->second, d.after});
        }
      }
      encoded_.clear();
    }
    deliveries_.clear();  // the messages go now; the list keeps its room
    routeMail();
    sendOutgoing();
  }

  // The core's mail to other cores joins their batches; a connection handed on is forwarded to from now.
  void routeMail() {
    core_.takeMail(mail_);
    for (auto& [to, mail] : mail_) {
      if (const auto* handover = std::get_if<typename Core::Handover>(&mail)) movedTo_[handover->connection.id] = to;
      Crossing crossing{Kind::Mail};
      crossing.core = place_.index;
      crossing.mail.emplace(std::move(mail));
      queue(to, std::move(crossing));
    }
    mail_.clear();
  }

  void queue(unsigned thread, Crossing crossing) { outgoing_[thread].push_back(std::move(crossing)); }
  void sendOutgoing() {
    for (unsigned t = 0; t < outgoing_.size(); ++t)
      if (!outgoing_[t].empty()) all_[t]->put(outgoing_[t]);
  }

  ShardPlace place_;
  Core core_;
  WebSocketPeers* peers_ = nullptr;
  std::vector<CoreService*> all_;
  PostToThread post_;
  // Connections whose socket is on this thread: the core that holds each.
  std::unordered_map<ConnectionId, Where> where_;
  // Connections this core handed on, and where to: frames may still come here for them.
  std::unordered_map<ConnectionId, unsigned> movedTo_;
  std::vector<std::string_view> frames_;
  std::vector<Delivery<typename Core::ReplyMessage>> deliveries_;  // reused from pass to pass
  std::vector<std::pair<const typename Core::ReplyMessage*, SharedFrame>> encoded_;
  std::vector<std::pair<unsigned, Mail>> mail_;
  std::vector<std::vector<Crossing>> outgoing_;  // per thread, sent at the end of a pass
  std::mutex mailboxMutex_;
  std::vector<Crossing> mailbox_, draining_;
  bool wakeScheduled_ = false;
};

// The cores of one service, one per network thread, wired to each other.
template <class Core>
class CoreThreads {
 public:
  // `configOf(thread)` gives each core its settings.
  template <class ConfigOf>
  CoreThreads(unsigned threads, ConfigOf configOf, PostToThread post) {
    for (unsigned i = 0; i < threads; ++i)
      services_.push_back(std::make_unique<CoreService<Core>>(ShardPlace{i, threads}, configOf(i)));
    std::vector<CoreService<Core>*> all;
    for (auto& s : services_) all.push_back(s.get());
    for (auto& s : services_) s->connect(all, post);
  }

  std::vector<WebSocketService*> services() const {
    std::vector<WebSocketService*> out;
    for (const auto& s : services_) out.push_back(s.get());
    return out;
  }
  unsigned threadCount() const { return static_cast<unsigned>(services_.size()); }
  // The core of thread `thread`; read it on that thread only.
  Core& core(unsigned thread) { return services_[thread]->core(); }
  // On thread `thread`: `change` works on its core, then what it queued goes out.
  template <class Change>
  void apply(unsigned thread, Change&& change) {
    services_[thread]->apply(std::forward<Change>(change));
  }

 private:
  std::vector<std::unique_ptr<CoreService<Core>>> services_;
};

}  // namespace ludo::server
