// Redis holds, per room, a hash (node, addr, order, players, max, open,
// visible, info = the encoded lobby entry, p:<key> = each custom property's
// encoded value) and its name in two sorted sets by creation order: "lobby"
// (visible rooms) and "open" (visible, open, with a free place). A claim
// adds the user to the room's claims set until the player arrives or the
// claim lapses; the owner node removes it when the player enters.
#include "server/cluster/ClusterDirectory.h"

#include <sys/random.h>

#include <chrono>

#include "protocol/FrameCodec.h"
#include "server/cluster/ClusterKeys.h"

namespace ludo::server {

using namespace protocol;
using namespace cluster;

namespace {

// ARGV: roomKey nodeRoomsKey node addr ttlMs
constexpr const char* kCreate = R"lua(
local node = redis.call('HGET', ARGV[1], 'node')
if node and node ~= ARGV[3] then return 0 end
redis.call('HSET', ARGV[1], 'node', ARGV[3], 'addr', ARGV[4], 'players', 0, 'max', 0, 'open', 0, 'visible', 0,
           'order', redis.call('INCR', 'ludo:roomorder'))
redis.call('PEXPIRE', ARGV[1], ARGV[5])
redis.call('SADD', ARGV[2], ARGV[1])
return 1
)lua";

// ARGV: roomKey lobbyKey openKey claimsKey nodeRoomsKey name node addr ttlMs info players max open visible
//       enteredUser nowMs, then field/token pairs of the custom properties
constexpr const char* kChange = R"lua(
local key = ARGV[1]
if redis.call('EXISTS', key) == 0 then
  redis.call('HSET', key, 'order', redis.call('INCR', 'ludo:roomorder'))
end
for _, f in ipairs(redis.call('HKEYS', key)) do
  if string.sub(f, 1, 2) == 'p:' then redis.call('HDEL', key, f) end
end
redis.call('HSET', key, 'node', ARGV[7], 'addr', ARGV[8], 'info', ARGV[10], 'players', ARGV[11], 'max', ARGV[12],
           'open', ARGV[13], 'visible', ARGV[14])
for i = 17, #ARGV, 2 do redis.call('HSET', key, ARGV[i], ARGV[i + 1]) end
redis.call('PEXPIRE', key, ARGV[9])
redis.call('SADD', ARGV[5], key)
if ARGV[15] ~= '' then redis.call('ZREM', ARGV[4], ARGV[15]) end
redis.call('ZREMRANGEBYSCORE', ARGV[4], '-inf', ARGV[16])
local order = redis.call('HGET', key, 'order')
if ARGV[14] == '1' then redis.call('ZADD', ARGV[2], order, ARGV[6]) else redis.call('ZREM', ARGV[2], ARGV[6]) end
local max = tonumber(ARGV[12])
if ARGV[14] == '1' and ARGV[13] == '1' and (max == 0 or tonumber(ARGV[11]) < max) then
  redis.call('ZADD', ARGV[3], order, ARGV[6])
else
  redis.call('ZREM', ARGV[3], ARGV[6])
end
return 1
)lua";

// ARGV: roomKey lobbyKey openKey claimsKey nodeRoomsKey name node
constexpr const char* kRemove = R"lua(
if redis.call('HGET', ARGV[1], 'node') == ARGV[7] then
  redis.call('DEL', ARGV[1], ARGV[4])
  redis.call('ZREM', ARGV[2], ARGV[6])
  redis.call('ZREM', ARGV[3], ARGV[6])
end
redis.call('SREM', ARGV[5], ARGV[1])
return 1
)lua";

// ARGV: roomPrefix openKey claimsPrefix user maxPlayers nowMs claimMs, then field/token pairs expected.
// Returns {name, addr, node} of the oldest matching room with a free place, its place claimed; or nil.
constexpr const char* kClaim = R"lua(
local wanted = tonumber(ARGV[5])
local now = tonumber(ARGV[6])
for _, name in ipairs(redis.call('ZRANGE', ARGV[2], 0, 999)) do
  local key = ARGV[1] .. name
  local room = redis.call('HMGET', key, 'addr', 'players', 'max', 'open', 'visible', 'node')
  if not room[1] then
    redis.call('ZREM', ARGV[2], name)
  else
    local max = tonumber(room[3])
    local ok = room[4] == '1' and room[5] == '1' and (wanted == 0 or max == wanted)
    if ok then
      for i = 8, #ARGV, 2 do
        if redis.call('HGET', key, ARGV[i]) ~= ARGV[i + 1] then ok = false break end
      end
    end
    if ok then
      local claims = ARGV[3] .. name
      redis.call('ZREMRANGEBYSCORE', claims, '-inf', now)
      local taken = tonumber(room[2]) + redis.call('ZCARD', claims)
      if redis.call('ZSCORE', claims, ARGV[4]) then taken = taken - 1 end
      if max == 0 or taken < max then
        redis.call('ZADD', claims, now + tonumber(ARGV[7]), ARGV[4])
        redis.call('PEXPIRE', claims, ARGV[7])
        return {name, room[1], room[6]}
      end
    end
  end
end
return false
)lua";

// ARGV: roomPrefix lobbyKey most. The encoded entries of the oldest visible rooms.
constexpr const char* kList = R"lua(
local out = {}
for _, name in ipairs(redis.call('ZRANGE', ARGV[2], 0, tonumber(ARGV[3]) - 1)) do
  local info = redis.call('HGET', ARGV[1] .. name, 'info')
  if info then table.insert(out, info) else redis.call('ZREM', ARGV[2], name) end
end
return out
)lua";

// Wall-clock time, because claim expiry times written by one node are compared with the time
// another node passes in. A claim made at 1000 with a lifetime of 5000 scores 6000 and is cleared
// by the first script run for that room with a time of 6000 or later. The nodes' clocks therefore
// have to agree closely relative to the claim lifetime.
int64_t unixMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The scripts compare these fields with the string '1', so the spelling must stay as it is.
std::string flag(bool value) { return value ? "1" : "0"; }

}  // namespace

// Turns 64 random bits into 16 hex digits, lowest four bits first: a value of 0x2f would read "f2"
// followed by fourteen zeros.
std::string ClusterNode::freshId() {
  static constexpr char kDigits[] = "0123456789abcdef";
  uint64_t bits = 0;
  // Repeats until all eight bytes arrive, since getrandom can fail, for example when a signal
  // interrupts it.
  while (getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) {}
  std::string id(16, '0');
  for (auto& ch : id) {
    ch = kDigits[bits & 15];
    bits >>= 4;
  }
  return id;
}

// redis_ reads its settings from node_, not from the parameter, which has been moved from by then.
// node_ must therefore be initialised first.
ClusterDirectory::ClusterDirectory(ClusterNode node)
    : node_(std::move(node)), redis_(node_.redis), outage_("cluster directory", "serving this node's own rooms") {}

// Affects later writes only: a room's hash keeps the address it was written with until roomCreated
// or roomChanged writes it again.
void ClusterDirectory::setAddress(const std::string& address) {
  std::lock_guard lock(mutex_);
  node_.address = address;
}

// Wraps the value in an event frame whose other fields are fixed, so two tokens differ only
// through their values. The claim script compares tokens as plain strings; stored and expected
// properties must both go through this function or nothing would match.
std::string ClusterDirectory::propertyToken(const Value& value) {
  return encodeFrame(RoomReply{EventReceived{0, value, 0}});
}

// The lock covers both the call and the note, so threads take turns on the one Redis client and
// outage_ sees the replies in the order they came.
RedisReply ClusterDirectory::run(const std::string& script, const std::vector<std::string>& arguments) {
  std::lock_guard lock(mutex_);
  auto reply = redis_.script(script, arguments);
  outage_.note(reply);
  return reply;
}

// Reserves the name: Found means this node now holds it, NotFound that another node does.
// Repeating the call for a room of this node succeeds. The script adds the room to neither the
// lobby nor the open set; that is left to roomChanged. The hash expires after keyLifetime unless
// it is written or renewed in time.
DirectoryAnswer ClusterDirectory::roomCreated(const DirectoryRoom& room) {
  const auto reply = run(kCreate, {roomKey(room.partition, room.listed.name), nodeRoomsKey(node_.id), node_.id,
                                   node_.address, std::to_string(node_.keyLifetime.count())});
  if (!reply.ok()) return DirectoryAnswer::Unavailable;
  return reply.integer == 1 ? DirectoryAnswer::Found : DirectoryAnswer::NotFound;
}

// Sends the room's full state each time, so one lost write is made good by the next, which even
// recreates an expired hash, though with a new place in the creation order. The script also
// decides whether the room can be claimed: visible and open with 3 of 4 players it stays in the
// open set, at 4 of 4 it leaves, and a maximum of 0 means no limit.
void ClusterDirectory::roomChanged(const DirectoryRoom& room, const std::string& enteredUser) {
  const auto& name = room.listed.name;
  // The script reads these by position: 16 fixed arguments, then property pairs from ARGV[17].
  // Adding or moving one means changing the numbers in kChange as well. An empty enteredUser
  // leaves the claims of users alone, apart from lapsed ones.
  std::vector<std::string> arguments{roomKey(room.partition, name),
                                     lobbyKey(room.partition),
                                     openKey(room.partition),
                                     claimsKey(room.partition, name),
                                     nodeRoomsKey(node_.id),
                                     name,
                                     node_.id,
                                     node_.address,
                                     std::to_string(node_.keyLifetime.count()),
                                     encodeFrame(RoomReply{RoomList{{room.listed}}}),
                                     std::to_string(room.listed.playerCount),
                                     std::to_string(room.listed.maxPlayers),
                                     flag(room.listed.open),
                                     flag(room.visible),
                                     enteredUser,
                                     std::to_string(unixMs())};
  for (const auto& [key, value] : room.properties) {
    // The prefix keeps custom properties apart from the script's own fields, so a property called
    // "max" is stored as "p:max". The script deletes all "p:" fields first, which makes dropped
    // properties disappear.
    arguments.push_back("p:" + key);
    arguments.push_back(propertyToken(value));
  }
  // The reply is not passed on: a failure is noted in run() and the caller carries on.
  run(kChange, arguments);
}

// The hash, claims and set entries go only if the hash still names this node, so a room that
// another node has since taken over survives. The key leaves this node's own room set in either
// case. If the hash had already expired, the names left in the sorted sets are removed when a
// claim or a listing comes across them.
void ClusterDirectory::roomRemoved(const std::string& partition, const std::string& name) {
  run(kRemove, {roomKey(partition, name), lobbyKey(partition), openKey(partition), claimsKey(partition, name),
                nodeRoomsKey(node_.id), name, node_.id});
}

// Takes the oldest match, not a random one, among the first 1000 open rooms. Redis runs the script
// as one unit, so two callers cannot take the same last place. With a maximum of 4, 2 players and
// 1 claim, a new user gets the fourth place and the next one is passed over. A user's own earlier
// claim is not counted against them, so a retry can get the same room.
DirectoryAnswer ClusterDirectory::claimRandomPlace(const std::string& partition, const std::string& userId,
                                                   const Properties& expected, uint32_t maxPlayers,
                                                   RoomPlacement& placement) {
  // Seven fixed arguments, then the expected pairs from ARGV[8], in the order kClaim reads them. A
  // maxPlayers of 0 accepts rooms of any size.
  std::vector<std::string> arguments{roomPrefix(partition),
                                     openKey(partition),
                                     claimsPrefix(partition),
                                     userId,
                                     std::to_string(maxPlayers),
                                     std::to_string(unixMs()),
                                     std::to_string(node_.claimLifetime.count())};
  for (const auto& [key, value] : expected) {
    arguments.push_back("p:" + key);
    arguments.push_back(propertyToken(value));
  }
  const auto reply = run(kClaim, arguments);
  if (!reply.ok()) return DirectoryAnswer::Unavailable;
  // The script's false arrives as nil rather than an array, which is how "no room fits" is told
  // apart from a failed call.
  if (reply.kind != RedisReply::Kind::Array || reply.elements.size() != 3) return DirectoryAnswer::NotFound;
  placement.room = reply.elements[0].text;
  placement.address = reply.elements[1].text;
  // Compares node ids, not addresses, so the answer does not depend on how this node is
  // advertised.
  placement.here = reply.elements[2].text == node_.id;
  return DirectoryAnswer::Found;
}

// Only looks the room up: it claims no place and does not check whether the room is open or full.
DirectoryAnswer ClusterDirectory::locate(const std::string& partition, const std::string& name,
                                         RoomPlacement& placement) {
  RedisReply reply;
  {
    // A plain command does not go through run(), so the lock and the outage note are repeated
    // here.
    std::lock_guard lock(mutex_);
    reply = redis_.command({"HMGET", roomKey(partition, name), "addr", "node"});
    outage_.note(reply);
  }
  // HMGET answers with one element per requested field even when the key does not exist, so any
  // other shape counts as a failure. A missing room shows up as a nil address instead.
  if (!reply.ok() || reply.kind != RedisReply::Kind::Array || reply.elements.size() != 2)
    return DirectoryAnswer::Unavailable;
  if (reply.elements[0].isNil()) return DirectoryAnswer::NotFound;
  placement.room = name;
  placement.address = reply.elements[0].text;
  placement.here = reply.elements[1].text == node_.id;
  return DirectoryAnswer::Found;
}

// Oldest rooms first, at most `most` of them: 50 asks for ranks 0 to 49. Nullopt means Redis gave
// no usable answer, while an empty vector means there is nothing to list, so callers can tell the
// two apart.
std::optional<std::vector<RoomInfo>> ClusterDirectory::roomList(const std::string& partition, size_t most) {
  const auto reply = run(kList, {roomPrefix(partition), lobbyKey(partition), std::to_string(most)});
  if (!reply.ok() || reply.kind != RedisReply::Kind::Array) return std::nullopt;
  std::vector<RoomInfo> rooms;
  for (const auto& entry : reply.elements) {
    // Written by a node of this cluster; whatever does not read as one lobby entry is left out.
    auto decoded = decodeRoomReply(entry.text);
    if (decoded.status != DecodeStatus::Ok) continue;
    // roomChanged writes each entry as a list of exactly one room, hence the size check.
    if (auto* list = std::get_if<RoomList>(&*decoded.message); list && list->rooms.size() == 1)
      rooms.push_back(std::move(list->rooms.front()));
  }
  return rooms;
}

}  // namespace ludo::server
