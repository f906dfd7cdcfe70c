/*
 * Runs HTTP transfers on one worker thread and hands each outcome to the main-thread queue. A sent
 * request enters a mutex-guarded list, and a wakeup makes the worker take it, set up its libcurl
 * handle and keep it in a map until libcurl reports it done. The outcome is then turned into a
 * response or an error, the handle is released and the matching callback is posted. Only the
 * incoming list and the stop flag are shared under the lock; the in-flight count is atomic.
 */
#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/MainThreadQueue.h"

namespace ludo::platform {

// [SECTION] Helpers

namespace {

void initCurlOnce() {
  // Several clients may be built on different threads, yet libcurl's global setup must run once,
  // before any handle is made.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts are needed because tolower is undefined for negative char values.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A header name is a token; names or values with line breaks or NULs could
// smuggle extra headers into the request, so such requests are refused.
bool safeHeader(const std::string& name, const std::string& value) {
  if (name.empty()) return false;
  for (unsigned char c : name)
    if (c <= 32 || c >= 127 || c == ':' || c == ';') return false;
  for (unsigned char c : value)
    if (c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

// Header lines arrive with their line ending, so the value part " text/html\r\n" becomes
// "text/html". Text of nothing but whitespace gives an empty string.
std::string trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(begin, end - begin));
}

}  // namespace

std::string HttpResponse::header(std::string_view name) const {
  // When a header is repeated, the first one received wins.
  for (const auto& [key, value] : headers)
    if (sameName(key, name)) return value;
  return {};
}

// [SECTION] Worker

struct HttpClient::Worker {
  // One request with everything its handle uses. libcurl holds raw pointers to this object, its
  // error buffer and its request body, so it lives on the heap and only its unique_ptr moves.
  struct Transfer {
    HttpRequest request;
    OnResponse onResponse;
    OnFailure onFailure;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpResponse response;
    bool tooLarge = false;
    std::size_t maxBytes = 0;
    char errorText[CURL_ERROR_SIZE] = {};
  };

  Worker(engine::MainThreadQueue& q, HttpClientOptions o) : queue(q), options(std::move(o)) {
    initCurlOnce();
    multi = curl_multi_init();
    // The thread starts last because run() uses the multi handle straight away.
    thread = std::thread([this] { run(); });
  }

  ~Worker() {
    {
      std::lock_guard lock(mutex);
      // The flag is set under the lock that run() reads it with, and the wakeup then cuts the poll
      // short. Only after the join may this thread touch the running transfers, and their handles
      // must leave the multi handle before it is cleaned up.
      stopping = true;
    }
    curl_multi_wakeup(multi);
    thread.join();
    for (auto& [easy, transfer] : running) release(*transfer);
    curl_multi_cleanup(multi);
  }

  void submit(std::unique_ptr<Transfer> transfer) {
    {
      std::lock_guard lock(mutex);
      incoming.push_back(std::move(transfer));
      // Counted before the worker can take the transfer, so its decrement never comes first.
      ++inFlight;
    }
    curl_multi_wakeup(multi);
  }

  static size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    // Checked before appending, so the body never exceeds the limit. With a limit of 100 and 90
    // bytes held, a chunk of 10 is accepted and one of 11 ends the transfer.
    if (t->response.body.size() + bytes > t->maxBytes) {
      t->tooLarge = true;
      return 0;  // aborts the transfer
    }
    t->response.body.append(data, bytes);
    return bytes;
  }

  static size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
      t->response.headers.clear();  // a new status line (e.g. after 100 Continue)
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      t->response.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    // Any other count would make libcurl abort the transfer.
    return size * count;
  }

  // Prepares the easy handle; false when the request is refused unsent.
  bool prepare(Transfer& t, std::string& whyRefused) {
    const HttpRequest& r = t.request;
    for (const auto& [name, value] : r.headers) {
      if (!safeHeader(name, value)) {
        whyRefused = "header '" + (name.find_first_of("\r\n") == std::string::npos ? name : "?") +
                     "' holds characters a header can't carry";
        return false;
      }
      // libcurl drops "Name:" headers; "Name;" sends the header with an empty value.
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      t.headerList = curl_slist_append(t.headerList, line.c_str());
    }
    // libcurl would add "Expect: 100-continue" to larger posts; our backend answers at once.
    t.headerList = curl_slist_append(t.headerList, "Expect:");

    t.easy = curl_easy_init();
    t.maxBytes = options.maxResponseBytes;
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for time-outs, which is unsuitable in a program with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options.caFile.c_str());
    if (options.timeout.count() > 0)
      curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
    if (options.connectTimeout.count() > 0)
      curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Worker::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Worker::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    if (r.method == HttpMethod::Post) {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      // The explicit size lets a body contain NUL bytes; libcurl would otherwise measure it with
      // strlen.
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());  // `request` outlives the transfer
    } else {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    return true;
  }

  // Also serves transfers refused before a handle existed. The handle goes before the header list
  // it refers to, and clearing both pointers makes a second call harmless.
  void release(Transfer& t) {
    if (t.easy) {
      curl_multi_remove_handle(multi, t.easy);
      curl_easy_cleanup(t.easy);
      t.easy = nullptr;
    }
    curl_slist_free_all(t.headerList);
    t.headerList = nullptr;
  }

  // Hands the outcome to the game thread. The callbacks move into the task,
  // so nothing of the worker is touched when it runs.
  void deliver(std::unique_ptr<Transfer> t, CURLcode code) {
    HttpError error;
    bool ok = false;
    if (code == CURLE_OK) {
      // The status must be read while the handle still exists, so release comes later. A 302
      // counts as a response because redirects are not followed, whereas a 404 becomes a failure
      // carrying the answer's body.
      long status = 0;
      curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
      t->response.status = static_cast<int>(status);
      if (status >= 400) {
        error = {HttpFailure::HttpStatus, t->response.status, "HTTP status " + std::to_string(status),
                 t->response.body};
      } else {
        ok = true;
      }
    } else {
      // The size limit is tested first because libcurl itself would report that abort only as a
      // write error.
      std::string why = t->tooLarge       ? "answer larger than " + std::to_string(t->maxBytes) + " bytes"
                        : t->errorText[0] ? std::string(t->errorText)
                                          : std::string(curl_easy_strerror(code));
      error = {HttpFailure::Network, 0, std::move(why), {}};
    }
    release(*t);
    finish(std::move(t), ok, std::move(error));
  }

  void finish(std::unique_ptr<Transfer> t, bool ok, HttpError error) {
    if (ok) {
      queue.post([cb = std::move(t->onResponse), response = std::move(t->response)] {
        if (cb) cb(response);
      });
    } else {
      queue.post([cb = std::move(t->onFailure), error = std::move(error)] {
        if (cb) cb(error);
      });
    }
    // Lowered after posting, so a count of zero means the callbacks are queued, not that they have
    // run.
    --inFlight;
  }

  void run() {
    for (;;) {
      std::deque<std::unique_ptr<Transfer>> fresh;
      {
        std::lock_guard lock(mutex);
        if (stopping) return;
        // Swapping empties the shared list in one step, so senders are not blocked while handles
        // are prepared.
        fresh.swap(incoming);
      }
      for (auto& t : fresh) {
        std::string whyRefused;
        if (!prepare(*t, whyRefused)) {
          release(*t);
          finish(std::move(t), false, HttpError{HttpFailure::Refused, 0, whyRefused, {}});
          continue;
        }
        // A handle libcurl could not make or take would never complete; it fails now
        // so that its one callback still runs.
        if (!t->easy || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
          release(*t);
          finish(std::move(t), false, HttpError{HttpFailure::Network, 0, "the transfer could not be started", {}});
          continue;
        }
        // The key is read before ownership of the transfer passes to the map.
        CURL* key = t->easy;
        running.emplace(key, std::move(t));
      }
      int still = 0;
      curl_multi_perform(multi, &still);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = running.find(msg->easy_handle);
        if (it == running.end()) continue;
        // The message belongs to libcurl and becomes invalid once the handle is removed, so the
        // result is copied before deliver releases it.
        CURLcode code = msg->data.result;
        auto transfer = std::move(it->second);
        running.erase(it);
        deliver(std::move(transfer), code);
      }
      // Sleeps until there is socket activity, a libcurl time-out, a wakeup or one second has
      // passed. A wakeup sent just before the call still ends it, so a request submitted in that
      // gap is not delayed.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
  }

  engine::MainThreadQueue& queue;
  HttpClientOptions options;
  CURLM* multi = nullptr;
  std::mutex mutex;
  bool stopping = false;
  std::deque<std::unique_ptr<Transfer>> incoming;
  std::map<CURL*, std::unique_ptr<Transfer>> running;  // worker thread only
  std::atomic<std::size_t> inFlight{0};
  std::thread thread;
};

// [SECTION] HttpClient

HttpClient::HttpClient(engine::MainThreadQueue& queue, HttpClientOptions options)
    : worker_(std::make_unique<Worker>(queue, std::move(options))) {}

// Defined here because deleting the worker needs its complete type, which the header only
// declares.
HttpClient::~HttpClient() = default;

void HttpClient::send(HttpRequest request, OnResponse onResponse, OnFailure onFailure) {
  auto transfer = std::make_unique<Worker::Transfer>();
  transfer->request = std::move(request);
  transfer->onResponse = std::move(onResponse);
  transfer->onFailure = std::move(onFailure);
  worker_->submit(std::move(transfer));
}

std::size_t HttpClient::inFlight() const { return worker_->inFlight.load(); }

}  // namespace ludo::platform
