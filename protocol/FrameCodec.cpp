// Every message lists its fields once (FIELDS below); the same list drives
// writing and reading, so the two cannot drift apart. Readers accept extra
// trailing fields, so a newer peer may append fields without breaking older ones.
#include "protocol/FrameCodec.h"

#include <msgpack.hpp>

#include <limits>
#include <stdexcept>
#include <type_traits>

namespace ludo::protocol {
namespace {

// [SECTION] Field lists

#define LUDO_FIELDS(Type, ...)  \
  template <class F>            \
  void fields(Type& m, F&& f) { \
    f(__VA_ARGS__);             \
  }
// Calls f with no arguments, so such a message still satisfies HasFields and its frame is an array
// of one item, the tag.
#define LUDO_NO_FIELDS(Type)  \
  template <class F>          \
  void fields(Type&, F&& f) { \
    f();                      \
  }

// The order of a list is the order on the wire, and nothing there names a field: swapping two
// fields of the same type would still decode, with their values exchanged. A new field goes at the
// end.
LUDO_FIELDS(RoomOptions, m.maxPlayers, m.playerTtlMs, m.emptyRoomTtlMs, m.visible, m.open, m.customProperties,
            m.lobbyProperties)
LUDO_FIELDS(RoomInfo, m.name, m.playerCount, m.maxPlayers, m.open, m.properties)
LUDO_FIELDS(PlayerInfo, m.actorNumber, m.userId, m.nickname, m.active, m.properties)
LUDO_FIELDS(RoomSnapshot, m.name, m.options, m.players, m.masterActor, m.localActor)

LUDO_FIELDS(Authenticate, m.appId, m.appVersion, m.userId, m.authParameters, m.nickname)
LUDO_NO_FIELDS(JoinLobby)
LUDO_NO_FIELDS(LeaveLobby)
LUDO_FIELDS(CreateRoom, m.name, m.options)
LUDO_FIELDS(JoinRoom, m.name, m.mode, m.lastEventSeq)
LUDO_FIELDS(JoinRandomRoom, m.expected, m.maxPlayers)
LUDO_NO_FIELDS(LeaveRoom)
LUDO_FIELDS(RaiseEvent, m.code, m.content, m.receivers, m.seq)
LUDO_FIELDS(SetRoomProperties, m.changes, m.visible, m.open)
LUDO_FIELDS(SetPlayerProperties, m.changes)
LUDO_FIELDS(SetNickname, m.nickname)
LUDO_FIELDS(Ping, m.clientTimeMs)

LUDO_FIELDS(Authenticated, m.userId)
LUDO_FIELDS(Disconnect, m.cause, m.message)
LUDO_NO_FIELDS(LobbyJoined)
LUDO_NO_FIELDS(LobbyLeft)
LUDO_FIELDS(RoomList, m.rooms)
LUDO_FIELDS(RoomCreated, m.name)
LUDO_FIELDS(RoomJoined, m.room, m.lastEventSeq, m.lastRaisedSeq)
LUDO_FIELDS(OperationFailed, m.operation, m.code, m.message)
LUDO_FIELDS(PlayerEntered, m.player)
LUDO_FIELDS(PlayerLeft, m.actorNumber, m.kind)
LUDO_FIELDS(MasterChanged, m.actorNumber)
LUDO_FIELDS(EventReceived, m.code, m.content, m.sender, m.seq)
LUDO_FIELDS(RoomPropertiesChanged, m.changes, m.visible, m.open)
LUDO_FIELDS(PlayerUpdated, m.actorNumber, m.nickname, m.changes)
LUDO_NO_FIELDS(RoomLeft)
LUDO_FIELDS(Pong, m.clientTimeMs, m.serverTimeMs)
LUDO_FIELDS(RoomElsewhere, m.name, m.address)

LUDO_FIELDS(Subscribe, m.channels)
LUDO_FIELDS(Unsubscribe, m.channels)
LUDO_FIELDS(SetStatus, m.status)
LUDO_FIELDS(AddFriends, m.userIds)
LUDO_FIELDS(RemoveFriends, m.userIds)
LUDO_FIELDS(SendPrivateMessage, m.target, m.text)
LUDO_FIELDS(Subscribed, m.channels)
LUDO_FIELDS(Unsubscribed, m.channels)
LUDO_FIELDS(StatusUpdate, m.userId, m.status)
LUDO_FIELDS(PrivateMessage, m.sender, m.target, m.text)

#undef LUDO_FIELDS
#undef LUDO_NO_FIELDS

template <class T>
concept HasFields = requires(T& t) {
  // Holds for a type with a field list above. The lists have to come before this concept, because
  // argument-dependent lookup does not search the unnamed namespace they live in.
  fields(t, [](auto&...) {});
};

// Enums whose every value must be known, because the receiver acts on them.
bool validEnum(Receivers v) { return static_cast<uint8_t>(v) <= 2; }
// A plain function wins over the template below, so this bound applies to JoinMode alone: 0 and 1
// pass, 2 is refused. A new enumerator needs the bound raised, or get rejects it.
bool validEnum(JoinMode v) { return static_cast<uint8_t>(v) <= 1; }
bool validEnum(LeaveKind v) { return static_cast<uint8_t>(v) <= 2; }
template <class E>
bool validEnum(E) {
  return true;
}  // informational codes pass through unchanged

// [SECTION] Writing

// Packs straight into the frame's text: no scratch buffer to allocate and copy out of.
struct TextSink {
  std::string& text;
  void write(const char* data, size_t size) { text.append(data, size); }
};
using Packer = msgpack::packer<TextSink>;

// The overloads are declared ahead because they call each other: a vector of records needs the
// record overload, whose fields may again be vectors. Arguments of standard or built-in types
// would not find a later overload in this namespace.
void put(Packer& pk, const Value& v);

void put(Packer& pk, bool v) { v ? pk.pack_true() : pk.pack_false(); }
void put(Packer& pk, const std::string& v) { pk.pack(v); }
template <class T>
requires std::is_integral_v<T>
void put(Packer& pk, T v) { pk.pack(v); }
template <class E>
requires std::is_enum_v<E>
void put(Packer& pk, E v) { pk.pack(static_cast<std::underlying_type_t<E>>(v)); }
template <class T>
void put(Packer& pk, const std::optional<T>& v);
template <class T>
void put(Packer& pk, const std::vector<T>& v);
template <class A, class B>
void put(Packer& pk, const std::pair<A, B>& v);
void put(Packer& pk, const Properties& v);
template <class T>
requires HasFields<T>
void put(Packer& pk, const T& v);

void put(Packer& pk, const Value& v) {
  std::visit(
      [&](const auto& x) {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, std::monostate>)
          pk.pack_nil();
        else
          put(pk, x);
      },
      v);
}
template <class T>
void put(Packer& pk, const std::optional<T>& v) {
  // An empty optional still fills its place with nil, so the fields after it keep their positions.
  if (v)
    put(pk, *v);
  else
    pk.pack_nil();
}
template <class T>
void put(Packer& pk, const std::vector<T>& v) {
  pk.pack_array(static_cast<uint32_t>(v.size()));
  for (const auto& x : v) put(pk, x);
}
template <class A, class B>
void put(Packer& pk, const std::pair<A, B>& v) {
  pk.pack_array(2);
  put(pk, v.first);
  put(pk, v.second);
}
void put(Packer& pk, const Properties& v) {
  pk.pack_map(static_cast<uint32_t>(v.size()));
  for (const auto& [key, value] : v) {
    put(pk, key);
    put(pk, value);
  }
}
template <class T>
requires HasFields<T>
void put(Packer& pk, const T& v) {
  // The field list takes a mutable reference because get shares it; the lambda binds the fields as
  // const, so the cast leads to no write.
  fields(const_cast<T&>(v), [&](const auto&... field) {
    pk.pack_array(static_cast<uint32_t>(sizeof...(field)));
    (put(pk, field), ...);
  });
}

template <class Message>
void putFrame(Packer& pk, const Message& m) {
  fields(const_cast<Message&>(m), [&](const auto&... field) {
    // One item more than the fields, for the tag: a StatusUpdate with user u7 and status 2 becomes
    // [142, "u7", 2], an array of three. The count must match what follows, or the reader loses
    // its place.
    pk.pack_array(static_cast<uint32_t>(1 + sizeof...(field)));
    pk.pack(Message::kTag);
    (put(pk, field), ...);
  });
}

template <class Variant>
void encodeVariantInto(const Variant& message, std::string& frame) {
  // TextSink only appends, so what the last frame left must go first.
  frame.clear();
  TextSink sink{frame};
  Packer pk(sink);
  std::visit([&](const auto& m) { putFrame(pk, m); }, message);
}

template <class Variant>
std::string encodeVariant(const Variant& message) {
  std::string frame;
  encodeVariantInto(message, frame);
  return frame;
}

// [SECTION] Reading

struct Malformed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void get(const msgpack::object& o, Value& v);

// bool is integral too, but this plain overload wins over the template, so an integer 1 does not
// pass for true.
void get(const msgpack::object& o, bool& v) {
  if (o.type != msgpack::type::BOOLEAN) throw Malformed("expected a boolean");
  v = o.via.boolean;
}
void get(const msgpack::object& o, std::string& v) {
  if (o.type != msgpack::type::STR) throw Malformed("expected a text");
  // Copies the bytes, since the parsed object lives in the zone that ScratchZone empties after
  // decoding.
  v.assign(o.via.str.ptr, o.via.str.size);
}
template <class T>
requires std::is_integral_v<T>
void get(const msgpack::object& o, T& v) {
  if (o.type != msgpack::type::POSITIVE_INTEGER && o.type != msgpack::type::NEGATIVE_INTEGER)
    throw Malformed("expected an integer");
  try {
    v = o.as<T>();  // msgpack checks the range of the target type
  } catch (const msgpack::type_error&) { throw Malformed("integer out of range"); }
}
template <class E>
requires std::is_enum_v<E>
void get(const msgpack::object& o, E& v) {
  // Reading through the underlying type refuses a number that does not fit it, before the cast
  // could cut it short.
  std::underlying_type_t<E> raw{};
  get(o, raw);
  v = static_cast<E>(raw);
  // v already holds the refused value at this point; decodeVariantInto drops the whole message on
  // a throw.
  if (!validEnum(v)) throw Malformed("unknown enumeration value");
}
template <class T>
void get(const msgpack::object& o, std::optional<T>& v) {
  if (o.type == msgpack::type::NIL) {
    v.reset();
    return;
  }
  T x{};
  get(o, x);
  v = std::move(x);
}
template <class T>
void get(const msgpack::object& o, std::vector<T>& v);
template <class A, class B>
void get(const msgpack::object& o, std::pair<A, B>& v);
void get(const msgpack::object& o, Properties& v);
template <class T>
requires HasFields<T>
void get(const msgpack::object& o, T& v);

void get(const msgpack::object& o, Value& v) {
  switch (o.type) {
    case msgpack::type::NIL: v = std::monostate{}; return;
    case msgpack::type::POSITIVE_INTEGER:
    case msgpack::type::NEGATIVE_INTEGER: {
      int32_t x = 0;
      get(o, x);
      v = x;
      return;
    }
    case msgpack::type::STR: {
      // Read into the text already there, so a reused message keeps its room.
      if (!std::holds_alternative<std::string>(v)) v.emplace<std::string>();
      get(o, std::get<std::string>(v));
      return;
    }
    case msgpack::type::ARRAY: {
      TextArray x;
      get(o, x);
      v = std::move(x);
      return;
    }
    default: throw Malformed("a value must be nil, an integer, a text or an array of texts");
  }
}
template <class T>
void get(const msgpack::object& o, std::vector<T>& v) {
  if (o.type != msgpack::type::ARRAY) throw Malformed("expected an array");
  // Emptying before resizing gives fresh elements, so nothing of a reused message remains in them.
  // The size is bounded by the array limit the parser has already applied.
  v.clear();
  v.resize(o.via.array.size);
  for (uint32_t i = 0; i < o.via.array.size; ++i) get(o.via.array.ptr[i], v[i]);
}
template <class A, class B>
void get(const msgpack::object& o, std::pair<A, B>& v) {
  if (o.type != msgpack::type::ARRAY || o.via.array.size != 2) throw Malformed("expected a pair");
  get(o.via.array.ptr[0], v.first);
  get(o.via.array.ptr[1], v.second);
}
void get(const msgpack::object& o, Properties& v) {
  if (o.type != msgpack::type::MAP) throw Malformed("expected a map of properties");
  v.clear();
  for (uint32_t i = 0; i < o.via.map.size; ++i) {
    std::string key;
    get(o.via.map.ptr[i].key, key);
    Value value;
    get(o.via.map.ptr[i].val, value);
    v[std::move(key)] = std::move(value);
  }
}

// Reads the fields of `v` from `items[first..]`.
template <class T>
void getFields(const msgpack::object_array& items, uint32_t first, T& v) {
  uint32_t index = first;
  fields(v, [&](auto&... field) {
    // Checked before the first item is touched, so the reads below stay inside the array. With
    // first at 1 a StatusUpdate needs three items: [142, "u7"] has two and is refused, while a
    // fourth item would be ignored. A field added to a list therefore makes this side refuse peers
    // that do not send it.
    if (items.size < first + sizeof...(field)) throw Malformed("missing fields");
    (get(items.ptr[index++], field), ...);
  });
}
template <class T>
requires HasFields<T>
void get(const msgpack::object& o, T& v) {
  if (o.type != msgpack::type::ARRAY) throw Malformed("expected a record");
  getFields(o.via.array, 0, v);
}

// Tries the alternatives in order, each step being its own instantiation, and fills the first
// whose kTag matches. False means that no alternative has the tag; a matching frame with bad
// fields throws instead.
template <class Variant, size_t I = 0>
bool decodeAlternative(uint32_t tag, const msgpack::object_array& items, Variant& out) {
  if constexpr (I == std::variant_size_v<Variant>) {
    return false;
  } else {
    using Alt = std::variant_alternative_t<I, Variant>;
    if (tag == Alt::kTag) {
      // Every field is read, so a message of the same kind left from before is reused as it is.
      if (!std::holds_alternative<Alt>(out)) out.template emplace<Alt>();
      getFields(items, 1, std::get<Alt>(out));
      return true;
    }
    return decodeAlternative<Variant, I + 1>(tag, items, out);
  }
}

// Limits keep a hostile frame from making the unpacker allocate much. The
// service reads clients' frames with the tight ones; clients read the
// service's (room lists, snapshots) with roomier ones.
enum class Direction { FromClient, FromService };

// A size beyond its limit makes the parser throw, which decodeVariantInto and splitFrames turn
// into a refusal. bin and ext are 0, since no get overload reads either type.
msgpack::unpack_limit limitsFor(Direction direction) {
  if (direction == Direction::FromClient)
    return msgpack::unpack_limit(/*array*/ 4096, /*map*/ 256, /*str*/ kMaxFrameBytes, /*bin*/ 0,
                                 /*ext*/ 0, /*depth*/ 12);
  return msgpack::unpack_limit(/*array*/ 65536, /*map*/ 4096, /*str*/ kMaxReplyFrameBytes,
                               /*bin*/ 0, /*ext*/ 0, /*depth*/ 12);
}

// Decoding parses into this thread's zone and empties it afterwards; the zone
// keeps its first chunk, and the parser (one per direction and thread) its
// stack, so a small frame costs no allocation to parse.
class ScratchZone {
 public:
  // Every instance on a thread shares one zone and the same parsers, so two must not be alive at
  // once: the first to end would empty the zone under the other's objects.
  ScratchZone() : zone_(zone()) {}
  ~ScratchZone() { zone_.clear(); }
  ScratchZone(const ScratchZone&) = delete;
  ScratchZone& operator=(const ScratchZone&) = delete;
  // As msgpack::unpack: the value starting at `offset`, which moves past it; throws on bad or short data.
  msgpack::object unpack(std::string_view data, size_t& offset, Direction direction) {
    if (offset >= data.size()) throw msgpack::insufficient_bytes("insufficient bytes");
    auto& parser = parserFor(direction);
    // Drops the state an earlier call may have left when it stopped in the middle of a value.
    parser.init();
    parser.user().set_zone(zone_);
    parser.user().set_referenced(false);
    // The parser advances this copy, so offset moves only past a whole value and stays put when
    // parsing fails.
    size_t end = offset;
    const int done = parser.execute(data.data(), data.size(), end);
    if (done < 0) throw msgpack::parse_error("parse error");
    if (done == 0) throw msgpack::insufficient_bytes("insufficient bytes");
    offset = end;
    // The object may point into the zone, so it is valid only as long as this ScratchZone.
    return parser.data();
  }

 private:
  static msgpack::zone& zone() {
    thread_local msgpack::zone z;
    return z;
  }
  static msgpack::v1::detail::context& parserFor(Direction direction) {
    // A parser takes its limits in the constructor, hence one for each direction; being
    // thread_local, they need no lock.
    thread_local msgpack::v1::detail::context fromClient(nullptr, nullptr, limitsFor(Direction::FromClient));
    thread_local msgpack::v1::detail::context fromService(nullptr, nullptr, limitsFor(Direction::FromService));
    return direction == Direction::FromClient ? fromClient : fromService;
  }
  msgpack::zone& zone_;
};

template <class Variant>
void decodeVariantInto(std::string_view frame, Direction direction, Decoded<Variant>& result) {
  // A reused result starts as a failure, without the previous tag and error. Its message stays for
  // now, so that decodeAlternative can read into it.
  result.status = DecodeStatus::Malformed;
  result.error.clear();
  result.tag = 0;
  const size_t maxBytes = direction == Direction::FromClient ? kMaxFrameBytes : kMaxReplyFrameBytes;
  if (frame.size() > maxBytes) {
    result.message.reset();
    result.error = "frame larger than " + std::to_string(maxBytes) + " bytes";
    return;
  }
  try {
    size_t offset = 0;
    // Must outlive root, whose texts lie in the zone; get copies them into the message before this
    // block ends.
    ScratchZone scratch;
    const msgpack::object root = scratch.unpack(frame, offset, direction);
    // One frame per call: a message of several has to go through splitFrames first.
    if (offset != frame.size()) throw Malformed("trailing bytes after the frame");
    if (root.type != msgpack::type::ARRAY || root.via.array.size == 0)
      throw Malformed("a frame is an array starting with its tag");
    uint32_t tag = 0;
    get(root.via.array.ptr[0], tag);
    // Stored before the fields are read, so a frame with a readable tag and bad fields still
    // reports its tag.
    result.tag = tag;
    if (!result.message) result.message.emplace();
    if (!decodeAlternative(tag, root.via.array, *result.message)) {
      result.status = DecodeStatus::UnknownTag;
      result.message.reset();
      result.error = "unknown operation " + std::to_string(tag);
      return;
    }
    result.status = DecodeStatus::Ok;
  } catch (const std::exception& e) {
    // Malformed, msgpack's parse/limit errors, and bad_alloc alike: the frame is refused.
    result.status = DecodeStatus::Malformed;
    // Fields read before the failure may already be in it, so a half-filled message is not handed
    // out.
    result.message.reset();
    result.error = e.what();
  }
}

template <class Variant>
Decoded<Variant> decodeVariant(std::string_view frame, Direction direction) {
  Decoded<Variant> result;
  decodeVariantInto(frame, direction, result);
  return result;
}

}  // namespace

std::string encodeFrame(const RoomRequest& message) { return encodeVariant(message); }
std::string encodeFrame(const RoomReply& message) { return encodeVariant(message); }
std::string encodeFrame(const ChatRequest& message) { return encodeVariant(message); }
std::string encodeFrame(const ChatReply& message) { return encodeVariant(message); }
void encodeFrameInto(const RoomRequest& message, std::string& frame) { encodeVariantInto(message, frame); }
void encodeFrameInto(const RoomReply& message, std::string& frame) { encodeVariantInto(message, frame); }
void encodeFrameInto(const ChatReply& message, std::string& frame) { encodeVariantInto(message, frame); }

// Requests are read under the client limits and replies under the service ones: a frame of 100000
// bytes is refused here, being above 65536, but is within the 4194304 of decodeRoomReply.
Decoded<RoomRequest> decodeRoomRequest(std::string_view frame) {
  return decodeVariant<RoomRequest>(frame, Direction::FromClient);
}
Decoded<RoomReply> decodeRoomReply(std::string_view frame) {
  return decodeVariant<RoomReply>(frame, Direction::FromService);
}
Decoded<ChatRequest> decodeChatRequest(std::string_view frame) {
  return decodeVariant<ChatRequest>(frame, Direction::FromClient);
}
Decoded<ChatReply> decodeChatReply(std::string_view frame) {
  return decodeVariant<ChatReply>(frame, Direction::FromService);
}
void decodeRoomRequest(std::string_view frame, Decoded<RoomRequest>& into) {
  decodeVariantInto(frame, Direction::FromClient, into);
}
void decodeRoomReply(std::string_view frame, Decoded<RoomReply>& into) {
  decodeVariantInto(frame, Direction::FromService, into);
}
void decodeChatRequest(std::string_view frame, Decoded<ChatRequest>& into) {
  decodeVariantInto(frame, Direction::FromClient, into);
}

// For frames of 5 and 8 bytes offset runs 0, 5, 13, and the views cover bytes 0 to 4 and 5 to 12.
// The views point into `message`, which must stay alive and unchanged while they are used. Only
// the boundaries are found: a value that is no tagged array is cut out here and refused by the
// decoding.
bool splitFrames(std::string_view message, std::vector<std::string_view>& frames) {
  frames.clear();
  if (message.size() > kMaxReplyFrameBytes) return false;
  size_t offset = 0;
  try {
    while (offset < message.size()) {
      const size_t start = offset;
      // Parsing finds where each value ends; the frame is decoded again on its own.
      ScratchZone scratch;
      scratch.unpack(message, offset, Direction::FromService);
      frames.push_back(message.substr(start, offset - start));
    }
  } catch (const std::exception&) {
    // All or nothing: whole frames found before the bad one are dropped too.
    frames.clear();
    return false;
  }
  // An empty message never enters the loop and is refused here.
  return !frames.empty();
}

}  // namespace ludo::protocol
