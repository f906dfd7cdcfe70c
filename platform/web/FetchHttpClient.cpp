// HttpClient in the browser: every request goes through the page's own
// fetch machinery (emscripten_fetch, asynchronous, no threads), to the server
// that served the page or any other the browser lets it reach. Completions
// are posted to the device's MainThreadQueue like the desktop client's, so
// callbacks still run inside a frame. TLS is the browser's business: the CA
// file option has no meaning here. Built instead of HttpClient.cpp for the web.
#include <emscripten/fetch.h>

#include <cctype>
#include <cstring>
#include <memory>

#include "engine/MainThreadQueue.h"
#include "platform/http/HttpClient.h"

namespace ludo::platform {

namespace {

// Compares two header names byte by byte without regard to ASCII case. The casts matter: tolower
// is undefined for a negative char, which a byte above 127 would be where char is signed.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The same check as the desktop client: a header that could smuggle another is refused unsent.
bool safeHeader(const std::string& name, const std::string& value) {
  if (name.empty()) return false;
  // A name is limited to printable ASCII from 33 to 126, without ':' or ';'. Space, control
  // characters, DEL and UTF-8 bytes all fail, as does an empty name above.
  for (unsigned char c : name)
    if (c <= 32 || c >= 127 || c == ':' || c == ';') return false;
  // Values may be empty or hold non-ASCII bytes. A zero byte is refused because values are handed
  // on as C strings and would be cut short there.
  for (unsigned char c : value)
    if (c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

// Text that is all whitespace comes back empty: begin meets end, and the second loop doesn't run.
std::string trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(begin, end - begin));
}

HttpHeaders responseHeaders(emscripten_fetch_t* fetch) {
  HttpHeaders headers;
  const size_t length = emscripten_fetch_get_response_headers_length(fetch);
  if (length == 0) return headers;
  // The reported length leaves out the terminating zero that the next call writes, hence the extra
  // byte.
  std::string raw(length + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, raw.data(), raw.size());
  size_t start = 0;
  // Walks the block line by line. For "A: 1\r\nB: 2\r\n" (length 12) the lines are [0,4) and
  // [6,10), then start is 12 and the loop ends. A last line without "\r\n" runs to length.
  while (start < length) {
    size_t end = raw.find("\r\n", start);
    if (end == std::string::npos || end > length) end = length;
    std::string_view line(raw.data() + start, end - start);
    // Splits at the first colon only, so "Date: 10:30" keeps "10:30" as its value. A line without
    // a colon is dropped.
    if (auto colon = line.find(':'); colon != std::string_view::npos)
      headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    start = end + 2;
  }
  return headers;
}

}  // namespace

// The first match wins when a name was sent twice. An absent header and one with an empty value
// both give an empty string.
std::string HttpResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (sameName(key, name)) return value;
  return {};
}

struct HttpClient::Worker {
  struct Transfer {
    Worker* worker = nullptr;
    // Expires with the Worker, so a late completion can tell that the worker pointer dangles
    // before it follows it.
    std::weak_ptr<bool> alive;
    HttpRequest request;
    OnResponse onResponse;
    OnFailure onFailure;
    std::vector<std::string> headerStrings;
    std::vector<const char*> headerPointers;
  };

  Worker(engine::MainThreadQueue& q, HttpClientOptions o) : queue(q), options(std::move(o)) {}

  // The end of every transfer the browser accepted. It takes back the Transfer that submit
  // released, and everything needed from fetch is copied out before emscripten_fetch_close, which
  // frees the data it points to.
  static void completed(emscripten_fetch_t* fetch, bool networkError) {
    std::unique_ptr<Transfer> t(static_cast<Transfer*>(fetch->userData));
    const int status = fetch->status;
    std::string body(fetch->data ? fetch->data : "", fetch->data ? size_t(fetch->numBytes) : 0);
    HttpHeaders headers = networkError ? HttpHeaders{} : responseHeaders(fetch);
    emscripten_fetch_close(fetch);
    if (t->alive.expired()) return;  // the client is gone: its callbacks never run
    Worker& w = *t->worker;
    --w.inFlight;
    // Any status from 1 to 399 counts as an answer, so a 304 reaches onResponse. Status 0 means no
    // HTTP answer arrived and falls through to the last branch.
    if (!networkError && status > 0 && status < 400) {
      // Measured on the complete body; one of exactly maxResponseBytes still passes.
      if (body.size() > w.options.maxResponseBytes) {
        w.fail(*t, {HttpFailure::Network,
                    0,
                    "answer larger than " + std::to_string(w.options.maxResponseBytes) + " bytes",
                    {}});
        return;
      }
      HttpResponse response{status, std::move(body), std::move(headers)};
      // The closure owns the callback and the response, because the Transfer is destroyed when
      // this function returns, before a later frame runs the closure.
      w.queue.post([cb = std::move(t->onResponse), response = std::move(response)] {
        if (cb) cb(response);
      });
    } else if (status >= 400) {
      w.fail(*t, {HttpFailure::HttpStatus, status, "HTTP status " + std::to_string(status), std::move(body)});
    } else {
      w.fail(*t, {HttpFailure::Network, 0, "the browser could not reach " + t->request.url, {}});
    }
  }

  // Moves onFailure out of the transfer, so a Transfer can report failure once. An empty callback
  // is tolerated when the closure runs.
  void fail(Transfer& t, HttpError error) {
    queue.post([cb = std::move(t.onFailure), error = std::move(error)] {
      if (cb) cb(error);
    });
  }

  // Checks every header before anything starts, so a refused request never touches inFlight. After
  // that, ownership passes through userData to completed.
  void submit(std::unique_ptr<Transfer> t) {
    for (const auto& [name, value] : t->request.headers) {
      if (!safeHeader(name, value)) {
        fail(*t, {HttpFailure::Refused,
                  0,
                  "header '" + (name.find_first_of("\r\n") == std::string::npos ? name : "?") +
                      "' holds characters a header can't carry",
                  {}});
        return;
      }
      t->headerStrings.push_back(name);
      t->headerStrings.push_back(value);
    }
    // Pointers are taken only once headerStrings is full: a push_back that reallocates would move
    // the strings and leave earlier c_str pointers dangling. The result alternates name and value
    // and ends with a null pointer.
    for (const auto& s : t->headerStrings) t->headerPointers.push_back(s.c_str());
    t->headerPointers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, t->request.method == HttpMethod::Post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = t->headerPointers.data();
    if (t->request.method == HttpMethod::Post) {
      // The fetch reads the body from this memory rather than a copy, so it must stay in the
      // Transfer, unchanged, until completion.
      attr.requestData = t->request.body.data();
      attr.requestDataSize = t->request.body.size();
    }
    // Zero or a negative timeout leaves the initialised value, which sets no limit.
    if (options.timeout.count() > 0) attr.timeoutMSecs = static_cast<unsigned long>(options.timeout.count());
    attr.onsuccess = [](emscripten_fetch_t* f) { completed(f, false); };
    attr.onerror = [](emscripten_fetch_t* f) { completed(f, false); };
    attr.userData = t.get();
    t->worker = this;
    t->alive = alive;
    // Counted before the start, so completed always finds this transfer in the count it lowers.
    ++inFlight;
    const std::string url = t->request.url;
    Transfer* raw = t.release();
    if (!emscripten_fetch(&attr, url.c_str())) {
      // No completion will follow a failed start, so the Transfer is reclaimed here and the count
      // undone.
      std::unique_ptr<Transfer> back(raw);
      --inFlight;
      fail(*back, {HttpFailure::Network, 0, "the transfer could not be started", {}});
    }
  }

  engine::MainThreadQueue& queue;
  HttpClientOptions options;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  // Transfers handed to the browser and not yet completed. It drops before the callback is posted,
  // so it can read 0 while callbacks still wait in the queue.
  std::size_t inFlight = 0;
};

HttpClient::HttpClient(engine::MainThreadQueue& queue, HttpClientOptions options)
    : worker_(std::make_unique<Worker>(queue, std::move(options))) {}

HttpClient::~HttpClient() = default;

void HttpClient::send(HttpRequest request, OnResponse onResponse, OnFailure onFailure) {
  auto transfer = std::make_unique<Worker::Transfer>();
  transfer->request = std::move(request);
  transfer->onResponse = std::move(onResponse);
  transfer->onFailure = std::move(onFailure);
  worker_->submit(std::move(transfer));
}

std::size_t HttpClient::inFlight() const { return worker_->inFlight; }

}  // namespace ludo::platform
