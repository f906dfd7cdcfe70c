/*
 * Runs HTTPS backends for tests and talks to them through libcurl. One way builds the services and
 * the HTTP server inside the test process, with a clock the test moves; the other forks the server
 * program and finds its port in its output. Both serve a certificate generated on first use, which
 * the client trusts as its authority. A sign-up makes three calls in a fixed order, reads the
 * one-time code from the outbox files before the last, and yields the Authorization value that
 * game calls then carry.
 */
#include "tests/server/rest/BackendHarness.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "server/net/HttpServer.h"
#include "tests/support/ChildProcess.h"

namespace ludo::server::testing {

// The last argument turns parse exceptions off. Calling value() on a discarded result still
// throws, since value() needs an object.
nlohmann::json Reply::json() const { return nlohmann::json::parse(body, nullptr, false); }

TempDir::TempDir() {
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the string
  // holds the real name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "ludo-backend-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The overload with an error code is used because a destructor must not throw; a failed removal
  // is ignored.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

namespace {

// The directory is a member beside the two paths, so the files exist exactly as long as this
// object does.
struct CertificateFiles {
  TempDir dir;
  std::filesystem::path cert;
  std::filesystem::path key;
  CertificateFiles() {
    const std::string command =
        std::string(LUDO_SOURCE_DIR) + "/scripts/make-local-cert '" + dir.path().string() + "' > /dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("make-local-cert failed");
    cert = dir.path() / "cert.pem";
    key = dir.path() / "key.pem";
  }
};

// A function-local static is built by the first caller, even when several threads arrive together,
// and destroyed at normal process exit, which removes the files. If construction throws, the next
// call tries again.
CertificateFiles& certificates() {
  static CertificateFiles files;
  return files;
}

// libcurl may deliver one body in several pieces, so each is appended. Returning a count other
// than the one received would abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

}  // namespace

const std::filesystem::path& harnessCertificate() { return certificates().cert; }
const std::filesystem::path& harnessPrivateKey() { return certificates().key; }

// The order matters: the services open, their handlers are registered, the server starts, and only
// then does a thread run it. The explicit failures throw before the thread exists, because a
// throwing constructor skips the destructor that would join it, and destroying a joinable thread
// ends the process.
BackendHarness::BackendHarness(BackendConfig config, Durability durability) {
  HttpServerOptions options;
  options.host = "127.0.0.1";
  // Port 0 lets the system pick a free port, so the address can be built only after start() has
  // succeeded.
  options.port = 0;
  options.tls = TlsFiles{certificates().cert.string(), certificates().key.string()};
  http_ = std::make_unique<HttpServer>(options);

  BackendOptions backend;
  backend.dataDir = dir_.path() / "data";
  backend.config = std::move(config);
  backend.realtimeSecret = "test-realtime-secret";
  backend.durability = durability;
  // The server may ask for the time while the test advances it, hence the atomic load.
  backend.now = [this] { return nowMs_.load(); };
  std::string error;
  services_ = BackendServices::open(std::move(backend), error);
  if (!services_) throw std::runtime_error(error);
  services_->registerHandlers([this](std::string prefix, HttpHandler handler) { http_->addHandler(prefix, handler); });
  const ListenResult listening = http_->start();
  if (!listening.ok) throw std::runtime_error(listening.error);
  baseUrl_ = "https://127.0.0.1:" + std::to_string(http_->boundPort());
  ioThread_ = std::thread([this] { http_->run(); });
}

// Stopping the server lets run() return so that the join can finish. The server goes before the
// services whose handlers it holds, and the data directory goes last because it is the first
// member declared.
BackendHarness::~BackendHarness() {
  http_->stop();
  ioThread_.join();
  http_.reset();
  services_.reset();
}

Reply BackendHarness::request(const std::string& method, const std::string& target, const std::string& body,
                              const Headers& headers) {
  return httpsRequest(baseUrl_, method, target, body, headers);
}

namespace {
// libcurl passes one header line at a time without a terminating zero, so it is copied before use.
// "Retry-After: 30" with its line ending becomes "30". For a blank value the last search finds
// nothing, npos + 1 wraps to 0, and everything is erased.
size_t readRetryAfter(char* data, size_t size, size_t count, void* target) {
  const std::string line(data, size * count);
  const std::string name = "retry-after:";
  if (line.size() > name.size() && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
    std::string value = line.substr(name.size());
    value.erase(0, value.find_first_not_of(' '));
    value.erase(value.find_last_not_of("\r\n ") + 1);
    *static_cast<std::string*>(target) = value;
  }
  return size * count;
}
}  // namespace

Reply httpsRequest(const std::string& baseUrl, const std::string& method, const std::string& target,
                   const std::string& body, const Headers& headers) {
  // The static runs libcurl's global setup once, even when threads send their first requests
  // together.
  static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  Reply reply;
  if (!curlReady) return reply;
  CURL* curl = curl_easy_init();
  const std::string url = baseUrl + target;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // The certificate is self-signed, so it serves as its own authority. The host check also
  // requires it to cover the host named in the URL.
  curl_easy_setopt(curl, CURLOPT_CAINFO, certificates().cert.c_str());
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
  // Keeps libcurl from using signals for timeouts, which would be unsafe with requests on several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  if (method == "POST") {
    // libcurl keeps this pointer without copying the body, so the string must outlive the
    // transfer. The explicit size lets the body contain zero bytes. Other methods ignore the body
    // argument.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  curl_slist* list = nullptr;
  for (const auto& [name, value] : headers) {
    // "Name;" sends a header with an empty value, as the client does without a stored token.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    // The append copies the line, so the local string may go; the list itself must live until the
    // transfer is over.
    list = curl_slist_append(list, line.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, readRetryAfter);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.retryAfter);
  // On a failed transfer the status stays 0, though the body may hold whatever arrived before the
  // failure.
  if (curl_easy_perform(curl) == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    char* type = nullptr;
    // The returned pointer belongs to the handle, so the text is copied before cleanup. It is null
    // when the server sent no such header.
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
    if (type != nullptr) reply.contentType = type;
  }
  curl_slist_free_all(list);
  curl_easy_cleanup(curl);
  return reply;
}

Reply BackendHarness::get(const std::string& target, const Headers& headers) {
  return request("GET", target, "", headers);
}

Reply BackendHarness::post(const std::string& target, const nlohmann::json& body, const Headers& headers) {
  Headers all = headers;
  all.emplace_back("Content-Type", "application/json");
  return request("POST", target, body.dump(), all);
}

Reply BackendHarness::game(const std::string& pathAndQuery, const std::string& authorization) {
  return get("/api/" + pathAndQuery, {{"Content-Type", "application/json"}, {"Authorization", authorization}});
}

Reply BackendHarness::auth(const std::string& path, const nlohmann::json& body) { return post("/api/" + path, body); }

Reply BackendHarness::account(const std::string& call, const nlohmann::json& body, const std::string& ticket) {
  Headers headers;
  // An empty ticket leaves the header out, whereas game() sends an empty Authorization header.
  if (!ticket.empty()) headers.emplace_back("X-Session-Ticket", ticket);
  return post("/account/" + call, body, headers);
}

std::string BackendHarness::latestOtp(const std::string& phone) const {
  return latestOtpIn(services_->outbox().directory(), phone);
}

// Walks the files from oldest to newest and lets each match overwrite the last, so the newest code
// wins. A missing directory gives an empty list and therefore an empty code.
std::string latestOtpIn(const std::filesystem::path& outbox, const std::string& phone) {
  std::string code;
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(outbox, error))
    if (entry.path().filename().string().rfind("otp-", 0) == 0) files.push_back(entry.path());
  std::sort(files.begin(), files.end());  // names start with the time, then a sequence number
  static const std::regex codePattern("code is ([0-9]+)");
  for (const auto& file : files) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    // The recipient must open the file, and the newline ends the number, so a search for 900 does
    // not match 9001.
    if (content.find("To: " + phone + "\n") != 0) continue;
    std::smatch match;
    if (std::regex_search(content, match, codePattern)) code = match[1];
  }
  return code;
}

// An unknown phone answers 101 and, once the profile is sent, 104. The key from the first reply
// ties the later calls together. The code is looked up only after the profile call.
std::string BackendHarness::signUp(const std::string& phone, const std::string& name) {
  const auto user = auth("auth/GetUser", {{"languageTypeId", 1}, {"mn", phone}, {"ty", 4}}).json();
  EXPECT_EQ(user.value("rs", -1), 101) << user.dump();
  const std::string key = user["res"].value("uk", "");
  const auto profile =
      auth("Auth/VerifyMobileNumber",
           {{"mn", phone}, {"nm", name}, {"rc", services_->config().houseReferralCode}, {"tkn", key}, {"ty", 4}})
          .json();
  EXPECT_EQ(profile.value("rs", -1), 104) << profile.dump();
  const auto verified =
      auth("Auth/VerifyOtp", {{"mn", phone}, {"otp", latestOtp(phone)}, {"tkn", key}, {"ty", 4}}).json();
  EXPECT_EQ(verified.value("rs", -1), 1) << verified.dump();
  return verified["res"].value("token_type", "") + " " + verified["res"].value("tkn", "");
}

// A known phone answers 104 at once, so the profile step is skipped. The outbox may still hold the
// sign-up code, which is why the newest one is needed.
std::string BackendHarness::signIn(const std::string& phone) {
  const auto user = auth("auth/GetUser", {{"languageTypeId", 1}, {"mn", phone}, {"ty", 4}}).json();
  EXPECT_EQ(user.value("rs", -1), 104) << user.dump();
  const std::string key = user["res"].value("uk", "");
  const auto verified =
      auth("Auth/VerifyOtp", {{"mn", phone}, {"otp", latestOtp(phone)}, {"tkn", key}, {"ty", 4}}).json();
  EXPECT_EQ(verified.value("rs", -1), 1) << verified.dump();
  return verified["res"].value("token_type", "") + " " + verified["res"].value("tkn", "");
}

LudoServerProcess::LudoServerProcess(const std::filesystem::path& dataDir, const std::vector<std::string>& extraArgs)
    : outputFile_(dataDir.parent_path() / ("server-" + dataDir.filename().string() + ".out")) {
  // A server started earlier on the same data directory used the same output file. Its old
  // listening line could otherwise be read before the child truncates the file, giving a dead
  // port.
  std::filesystem::remove(outputFile_);
  const std::string program = LUDO_SERVER_PROGRAM;
  std::vector<std::string> args = {program,
                                   "--listen",
                                   "127.0.0.1:0",
                                   "--data",
                                   dataDir.string(),
                                   "--tls-cert",
                                   harnessCertificate().string(),
                                   "--tls-key",
                                   harnessPrivateKey().string()};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  // These pointers refer into args, which must not change before execv. The list is built before
  // the fork to leave the child little work, and execv needs the closing null.
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // Read before the fork, since getpid() in the child would return the child's own number.
  const pid_t test = ::getpid();
  pid_ = ::fork();
  // If execv fails, _exit ends the child without running the test's exit handlers, which would
  // delete the certificate files the parent still uses.
  if (pid_ == 0) {
    ludo::testing::dieWithTest(test);
    const int out = ::open(outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
  // 200 waits of 50 ms make the ten-second limit. After a timeout the child keeps running until
  // kill() or the destructor ends it.
  for (int i = 0; i < 200 && baseUrl_.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string text = output();
    std::smatch match;
    if (std::regex_search(text, match, listening)) baseUrl_ = "https://127.0.0.1:" + match[1].str();
    int status = 0;
    // WNOHANG checks for an early exit without blocking. Clearing the pid then keeps the
    // destructor from signalling a number the system may have reused. A death by signal 9 is
    // stored as 128 + 9 = 137.
    if (baseUrl_.empty() && ::waitpid(pid_, &status, WNOHANG) == pid_) {
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      pid_ = -1;
      break;
    }
  }
}

LudoServerProcess::~LudoServerProcess() {
  if (pid_ > 0) kill(SIGTERM);
}

void LudoServerProcess::kill(int signal) {
  // Makes a second call do nothing, so a test may kill the server before the destructor runs.
  if (pid_ <= 0) return;
  ::kill(pid_, signal);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::string LudoServerProcess::output() const {
  std::ifstream in(outputFile_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {
nlohmann::json authAt(const std::string& base, const std::string& path, const nlohmann::json& body) {
  return httpsRequest(base, "POST", "/api/" + path, body.dump(), {{"Content-Type", "application/json"}}).json();
}
}  // namespace

// Checks for "res" where signUp() records test failures, so a server that dies midway yields a
// value without a token.
std::string signUpAt(const std::string& baseUrl, const std::filesystem::path& outbox, const std::string& phone) {
  const nlohmann::json user = authAt(baseUrl, "auth/GetUser", {{"mn", phone}, {"languageTypeId", 1}, {"ty", 4}});
  const std::string key = user.contains("res") ? user["res"].value("uk", "") : "";
  authAt(baseUrl, "Auth/VerifyMobileNumber",
         {{"mn", phone}, {"nm", "P" + phone}, {"rc", "LUDO2024"}, {"tkn", key}, {"ty", 4}});
  const nlohmann::json verified =
      authAt(baseUrl, "Auth/VerifyOtp", {{"mn", phone}, {"otp", latestOtpIn(outbox, phone)}, {"tkn", key}, {"ty", 4}});
  return "Bearer " + (verified.contains("res") ? verified["res"].value("tkn", "") : "");
}

Reply gameAt(const std::string& baseUrl, const std::string& target, const std::string& authorization) {
  return httpsRequest(baseUrl, "GET", "/api/" + target, "",
                      {{"Content-Type", "application/json"}, {"Authorization", authorization}});
}

// An empty list means that every balance agrees, while nullopt means that nothing could be read,
// so callers must test for nullopt first.
std::optional<std::vector<BalanceAudit>> balanceMismatches(Store& store) {
  std::vector<BalanceAudit> mismatches;
  const TxOutcome outcome = store.transact(TxKind::Read, [&](StoreTx& tx) {
    mismatches = tx.auditBalances();
    return true;
  });
  if (outcome != TxOutcome::Committed) return std::nullopt;
  return mismatches;
}

}  // namespace ludo::server::testing
