/*
 * Loads a ludo-server from several threads at once, with simulated REST players and clients that
 * misuse the HTTP and WebSocket endpoints, and checks coin balances against the ledger in its
 * database. MixedLoad starts one thread per client; each runs rounds with pauses until the stop
 * flag is set, and stopping joins them. The threads share the options, that flag and the figures,
 * which change only under the mutex. Sign-up needs the server's outbox directory to be readable
 * here, because one-time codes are picked out of its files. The ledger check is a free function
 * that needs only the database path.
 */
#include "bench/rooms/MixedLoad.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sys/socket.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>

#include "bench/rooms/LoopbackHttp.h"
#include "protocol/FrameCodec.h"
#include "protocol/RealtimeToken.h"

namespace ludo::loadgen {

namespace {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;

// [SECTION] Blocking WebSocket clients for the attacks

// A realtime connection that writes and never reads unless asked; a small
// receive buffer makes a member that never reads fill up quickly.
class Socket {
 public:
  Socket(const MixedOptions& o, int receiveBuffer = 0) : ws_(io_) {
    tcp::resolver resolver(io_);
    auto& raw = ws_.next_layer();
    raw.open(tcp::v4());
    if (receiveBuffer > 0) setsockopt(raw.native_handle(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    asio::connect(raw, resolver.resolve(o.host, o.port));
    ws_.handshake(o.host, "/realtime");
    // Encoded frames are arbitrary bytes, while a WebSocket text message must be valid UTF-8, so
    // messages go out as binary.
    ws_.binary(true);
  }
  // The encoded frame is a temporary that lives until the end of the full expression. That is long
  // enough only because write blocks until the message is handed over; an asynchronous write would
  // need the bytes kept elsewhere.
  void send(const protocol::RoomRequest& request) { ws_.write(asio::buffer(protocol::encodeFrame(request))); }
  void sendBytes(const std::string& bytes) { ws_.write(asio::buffer(bytes)); }
  // Drops the TCP connection without a WebSocket closing handshake, so no reply from the server is
  // awaited. The error_code overloads matter: the peer may already have closed, and an exception
  // leaving a destructor ends the program.
  ~Socket() {
    boost::system::error_code ignored;
    ws_.next_layer().shutdown(tcp::socket::shutdown_both, ignored);
    ws_.next_layer().close(ignored);
  }

 private:
  asio::io_context io_;
  websocket::stream<tcp::socket> ws_;
};

// Mints a fresh token on each call, signed for this user with the configured secret and valid for
// one hour. Callers vary the user to appear as separate accounts, or the app to appear in separate
// namespaces.
protocol::Authenticate login(const MixedOptions& o, const std::string& user, const std::string& app = "ludo-load") {
  const auto expiry = protocol::WallClock::now() + std::chrono::hours(1);
  return protocol::Authenticate{
      app, "load", user, {{"Token", protocol::mintRealtimeToken(o.secret, user, expiry)}}, user};
}

// The single property "m" carries a value of the given size and is also named in lobbyProperties,
// so its bytes count towards the lobby listing as well as the room.
protocol::RoomOptions listedRoom(size_t bytes) {
  protocol::RoomOptions options;
  options.emptyRoomTtlMs = 60'000;
  options.customProperties = {{"m", protocol::Value{std::string(bytes, 'x')}}};
  options.lobbyProperties = {"m"};
  return options;
}

void pause(std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }

// [SECTION] REST sign-up and sign-in

std::string latestOtp(const std::filesystem::path& outbox, const std::string& phone) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(outbox, error))
    if (entry.path().filename().string().rfind("otp-", 0) == 0) files.push_back(entry.path());
  // Newest-first relies on the file names sorting in order of time, since paths are compared, not
  // modification dates. The walk runs backwards and stops at the first file that yields a code.
  std::sort(files.begin(), files.end());
  static const std::regex codePattern("code is ([0-9]+)");
  std::string code;
  for (auto it = files.rbegin(); it != files.rend() && code.empty(); ++it) {
    std::ifstream in(*it);
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    std::smatch match;
    // The newline in the prefix makes the whole number match, so a file for 9123 isn't taken for
    // 912. The text sits in a named string because the match holds iterators into it.
    if (content.rfind("To: " + phone + "\n", 0) == 0 && std::regex_search(content, match, codePattern)) code = match[1];
  }
  return code;
}

// Parsing without exceptions turns an empty or malformed body, including that of a call with
// status 0, into an empty object, so callers can test for "res" directly.
json parsed(const HttpAnswer& answer) {
  auto value = json::parse(answer.body, nullptr, false);
  return value.is_discarded() ? json::object() : value;
}

}  // namespace

MixedLoad::MixedLoad(MixedOptions options) : options_(std::move(options)) {}
MixedLoad::~MixedLoad() { stop(); }

void MixedLoad::start() {
  for (int i = 0; i < options_.restClients; ++i) threads_.emplace_back([this, i] { restPlayer(i); });
  for (int i = 0; i < options_.abusers; ++i) threads_.emplace_back([this, i] { abuser(i); });
}

// Joining waits for each thread to finish its current round, as the flag is tested between rounds
// and between the large events. The threads use this object, so they must end before its members
// are destroyed. A second call finds no threads and does nothing.
void MixedLoad::stop() {
  stopping_ = true;
  for (auto& t : threads_)
    if (t.joinable()) t.join();
  threads_.clear();
}

// The copy is made before the lock is released, so counters and latencies belong to the same
// moment even while threads are running.
MixedFigures MixedLoad::figures() {
  std::lock_guard lock(mutex_);
  return figures_;
}

// Failed calls add their latency too, and that time includes any reconnect and second attempt
// inside the HTTP client. Abusers call the client directly, so their requests stay out of these
// numbers.
void MixedLoad::record(uint32_t micros, bool ok) {
  std::lock_guard lock(mutex_);
  figures_.restMicros.push_back(micros);
  ++figures_.restCalls;
  if (!ok) ++figures_.restErrors;
}

void MixedLoad::count(const std::string& attack) {
  std::lock_guard lock(mutex_);
  ++figures_.attacks[attack];
}

// [SECTION] Well-behaved REST players

void MixedLoad::restPlayer(int index) {
  LoopbackHttp http(options_.host, options_.port);
  auto call = [&](const std::string& method, const std::string& target, const json& body,
                  const std::string& authorization = {}) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::pair<std::string, std::string>> headers;
    if (!authorization.empty()) headers.emplace_back("Authorization", authorization);
    // A null body must become an empty string here, because dumping it would send the text "null".
    auto answer = http.request(method, target, body.is_null() ? std::string() : body.dump(), headers);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    record(static_cast<uint32_t>(micros.count()), answer.status == 200);
    return parsed(answer);
  };
  // Signs `phone` up (or in, when it has an account); the Authorization value, empty on failure.
  auto enter = [&](const std::string& phone, bool known) -> std::string {
    const json user = call("POST", "/api/auth/GetUser", {{"languageTypeId", 1}, {"mn", phone}, {"ty", 4}});
    const std::string key = user.contains("res") ? user["res"].value("uk", "") : "";
    if (key.empty()) return {};
    if (!known)
      call("POST", "/api/Auth/VerifyMobileNumber",
           {{"mn", phone}, {"nm", "Load"}, {"rc", "LUDO2024"}, {"tkn", key}, {"ty", 4}});
    const json verified = call("POST", "/api/Auth/VerifyOtp",
                               {{"mn", phone}, {"otp", latestOtp(options_.outbox, phone)}, {"tkn", key}, {"ty", 4}});
    if (!verified.contains("res")) return {};
    // Locked only after the last call, since each call takes the same mutex in record.
    std::lock_guard lock(mutex_);
    ++(known ? figures_.signIns : figures_.signUps);
    return verified["res"].value("token_type", "") + " " + verified["res"].value("tkn", "");
  };

  // The seed depends only on the index, so each client repeats its own sequence of tables and
  // results from run to run.
  std::mt19937 random(static_cast<uint32_t>(index) * 7919u + 1);
  const auto stamp =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() %
      100000;
  int phoneNumber = 0;
  auto nextPhone = [&] {
    // Adding 100 and 100000 keeps the middle parts at three and six digits for indexes below 900,
    // so the parts can't run together. With index 2, stamp 345 and a first number, the result is
    // "9" "102" "100345" "0". The stamp separates runs started at different seconds, until it
    // wraps after 100,000 seconds.
    return "9" + std::to_string(100 + index) + std::to_string(100000 + stamp) + std::to_string(phoneNumber++);
  };
  std::string phone = nextPhone();
  std::string authorization = enter(phone, false);
  int round = 0;
  while (!stopping_) {
    // The round advances only while signed in, because the empty test short-circuits. Rounds 40,
    // 80 and 120 sign in again with the same phone and round 160 takes a new one. If a repeat
    // sign-in fails, the next pass moves to a new phone as well.
    if (authorization.empty() || ++round % 40 == 0) {
      // Three sign-ins per number stay well inside the one-time-password limit; then a new player.
      if (round % 160 == 0 || authorization.empty()) {
        phone = nextPhone();
        authorization = enter(phone, false);
      } else {
        authorization = enter(phone, true);
      }
      if (authorization.empty()) pause(std::chrono::milliseconds(200));  // refused: no tight loop of retries
      continue;
    }
    const int table = 1 + static_cast<int>(random() % 8);
    call("GET", "/api/Ludo/DetectUserCoin?GameMode=" + std::to_string(table), nullptr, authorization);
    {
      std::lock_guard lock(mutex_);
      // Counts calls made, whatever their status; a failed one shows up in restErrors.
      ++figures_.fees;
    }
    pause(std::chrono::milliseconds(40 + random() % 40));
    call("GET",
         "/api/Ludo/UpdatePlayerStats?GameMode=" + std::to_string(table) + "&GameStats=" + std::to_string(random() % 2),
         nullptr, authorization);
    {
      std::lock_guard lock(mutex_);
      ++figures_.results;
    }
    if (round % 5 == 0) call("GET", "/api/Ludo/GetUserData", nullptr, authorization);
    pause(std::chrono::milliseconds(40 + random() % 40));
  }
}

// [SECTION] Abusive clients

void MixedLoad::abuser(int index) {
  const std::string me = "abuser" + std::to_string(index);
  LoopbackHttp http(options_.host, options_.port);
  std::string claimant;  // the Authorization of this abuser's REST account
  uint64_t iteration = 0;
  while (!stopping_) {
    const uint64_t step = iteration++;
    const std::string tag = me + "-" + std::to_string(step);
    try {
      switch (step % 9) {
        case 0: {  // huge lobby-listed properties, rooms for weeks, create and leave in a loop
          Socket s(options_);
          s.send(login(options_, me));
          s.send(protocol::CreateRoom{"", listedRoom(16 * 1024)});
          auto forever = listedRoom(8);
          // The unsigned suffix is needed: 49 days is 4,233,600,000 ms, which overflows a signed
          // 32-bit int but still fits below 4,294,967,296. Fifty days would wrap.
          forever.emptyRoomTtlMs = 49u * 24 * 3600 * 1000;
          s.send(protocol::CreateRoom{"", forever});
          for (int i = 0; i < 12; ++i) {
            s.send(protocol::CreateRoom{"", listedRoom(1024)});
            s.send(protocol::LeaveRoom{});
          }
          pause(std::chrono::milliseconds(50));
          count("lobby flood");
          break;
        }
        case 1: {  // members that never read, and a sender of 16 KiB events
          Socket sender(options_);
          sender.send(login(options_, tag + "s"));
          sender.send(protocol::CreateRoom{tag, protocol::RoomOptions{}});
          // Separate connections have no order between them, so the room gets time to exist before
          // the others try to join it by its tag.
          pause(std::chrono::milliseconds(50));
          std::vector<std::unique_ptr<Socket>> stuck;
          for (int i = 0; i < 4; ++i) {
            stuck.push_back(std::make_unique<Socket>(options_, 4096));
            stuck.back()->send(login(options_, tag + "r" + std::to_string(i)));
            stuck.back()->send(protocol::JoinRoom{tag, protocol::JoinMode::Join});
          }
          pause(std::chrono::milliseconds(50));
          // The 64 bytes leave room for the encoding around the payload within 16 KiB. A full run
          // offers each member 300 × 16,320 bytes, about 4.9 MB.
          const std::string big(16 * 1024 - 64, 'e');
          for (int i = 0; i < 300 && !stopping_; ++i)
            sender.send(protocol::RaiseEvent{60, protocol::Value{big}, protocol::Receivers::Others});
          count("members that never read");
          break;
        }
        case 2: {  // one message of 21,845 pings
          Socket s(options_);
          s.send(login(options_, me));
          const std::string ping = protocol::encodeFrame(protocol::RoomRequest{protocol::Ping{}});
          std::string flood;
          while (flood.size() + ping.size() <= 64 * 1024) flood += ping;
          s.sendBytes(flood);
          pause(std::chrono::milliseconds(50));
          count("ping flood");
          break;
        }
        case 3: {  // an oversized message
          Socket s(options_);
          s.send(login(options_, me));
          s.sendBytes(std::string(70 * 1024, 'x'));
          pause(std::chrono::milliseconds(20));
          count("oversized message");
          break;
        }
        case 4: {  // many connections of one account
          // Holding the sockets in a vector keeps all twelve open together until the case ends; a
          // local in the loop would close each before the next one opened.
          std::vector<std::unique_ptr<Socket>> flood;
          for (int i = 0; i < 12; ++i) {
            flood.push_back(std::make_unique<Socket>(options_));
            flood.back()->send(login(options_, me + "-flood"));
          }
          pause(std::chrono::milliseconds(100));
          count("connection flood");
          break;
        }
        case 5: {  // namespaces of many app ids
          std::vector<std::unique_ptr<Socket>> churn;
          for (int i = 0; i < 30; ++i) {
            churn.push_back(std::make_unique<Socket>(options_));
            // The tag contains the step, so each pass brings thirty app ids this abuser hasn't
            // used before.
            churn.back()->send(login(options_, me, tag + "-app" + std::to_string(i)));
            churn.back()->send(protocol::JoinLobby{});
          }
          pause(std::chrono::milliseconds(50));
          count("namespace churn");
          break;
        }
        case 6: {  // malformed HTTP
          asio::io_context io;
          tcp::socket raw(io);
          tcp::resolver resolver(io);
          asio::connect(raw, resolver.resolve(options_.host, options_.port));
          asio::write(raw, asio::buffer(std::string("\x16\x03\x01 not http\r\nHost 1\r\n\r\n")));
          pause(std::chrono::milliseconds(20));
          count("malformed HTTP");
          break;
        }
        case 7: {  // claimed wins as fast as the connection goes
          // Sign-up happens once and the account is kept for later passes. A failure leaves
          // claimant empty and skips the count, and the next try, nine steps later, uses another
          // number. Index 2 at step 7 gives "8100002007"; the factor of 1000 gives each abuser its
          // own block.
          if (claimant.empty()) {
            const std::string phone = "8" + std::to_string(100000000 + index * 1000 + static_cast<int>(step % 1000));
            const json user = parsed(http.request("POST", "/api/auth/GetUser",
                                                  json{{"languageTypeId", 1}, {"mn", phone}, {"ty", 4}}.dump()));
            const std::string key = user.contains("res") ? user["res"].value("uk", "") : "";
            if (key.empty()) break;
            http.request("POST", "/api/Auth/VerifyMobileNumber",
                         json{{"mn", phone}, {"nm", "Claims"}, {"rc", "LUDO2024"}, {"tkn", key}, {"ty", 4}}.dump());
            const json verified = parsed(http.request(
                "POST", "/api/Auth/VerifyOtp",
                json{{"mn", phone}, {"otp", latestOtp(options_.outbox, phone)}, {"tkn", key}, {"ty", 4}}.dump()));
            if (!verified.contains("res")) break;
            claimant = verified["res"].value("token_type", "") + " " + verified["res"].value("tkn", "");
          }
          for (int i = 0; i < 20; ++i) {
            http.request("GET", "/api/Ludo/DetectUserCoin?GameMode=8", "", {{"Authorization", claimant}});
            http.request("GET", "/api/Ludo/UpdatePlayerStats?GameMode=8&GameStats=1", "",
                         {{"Authorization", claimant}});
          }
          count("claimed wins");
          break;
        }
        case 8: {  // unauthenticated sign-up requests for numbers that never finish
          for (int i = 0; i < 20; ++i)
            http.request("POST", "/api/auth/GetUser",
                         json{{"languageTypeId", 1},
                              {"mn", "7" + std::to_string(200000000 + (step * 20 + i) % 100000000)},
                              {"ty", 4}}
                             .dump());
          count("sign-up spam");
          break;
        }
      }
    } catch (const std::exception&) {
      // An attack that throws is counted here instead of under its own name, because its own count
      // comes last. The HTTP client catches its connection errors itself, so a refusal there
      // doesn't arrive here.
      count("refused at the door");  // the server closed or refused the connection: what it should do to abusers
    }
    pause(std::chrono::milliseconds(100));
  }
}

// Returns the number of players whose coins differ from the sum of their ledger rows, or -1 with
// the reason in error. On success error is left untouched, so test the result, not the string.
long ledgerMismatches(const std::filesystem::path& database, std::string& error) {
  try {
    SQLite::Database db(database.string(), SQLite::OPEN_READONLY);
    // The left join keeps players without ledger rows and COALESCE makes their total 0: such a
    // player with 0 coins agrees, one with 50 is counted. The outer COUNT yields exactly one row,
    // so the result of the step needs no test.
    SQLite::Statement q(db,
                        "SELECT COUNT(*) FROM (SELECT p.id, p.coins, COALESCE(SUM(l.delta), 0) AS total FROM players p "
                        "LEFT JOIN ledger l ON l.player_id = p.id GROUP BY p.id HAVING total != p.coins)");
    q.executeStep();
    return q.getColumn(0).getInt64();
  } catch (const std::exception& e) {
    error = e.what();
    return -1;
  }
}

}  // namespace ludo::loadgen
