// The app's HTTP(S) client: GET and POST with headers, status codes and TLS
// verification (a CA file can be named for the local self-signed certificate).
// Transfers run on one worker thread with libcurl's multi interface; every
// completion is posted to the owning device's MainThreadQueue, so callbacks
// run inside that device's frame. Used by the REST layer and HttpAccountClient.
// Depends on libcurl and engine/MainThreadQueue.h.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ludo::engine {
class MainThreadQueue;
}

namespace ludo::platform {

enum class HttpMethod { Get, Post };

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  // Sent in this order. A header with an empty value is sent as "Name:" with
  // nothing after it (the backend reads that as "no credentials").
  HttpHeaders headers;
  std::string body;  // POST only, sent as raw bytes
};

struct HttpResponse {
  int status = 0;
  std::string body;
  HttpHeaders headers;

  // Case-insensitive lookup; empty when absent.
  [[nodiscard]] std::string header(std::string_view name) const;
};

enum class HttpFailure {
  Network,     // no answer: refused, reset, TLS check failed, time-out, bad address
  HttpStatus,  // an answer with status 400 or above
  Refused,     // the request itself was unsafe or malformed and was not sent
};

struct HttpError {
  HttpFailure kind = HttpFailure::Network;
  int status = 0;       // the answer's status for HttpStatus, else 0
  std::string message;  // readable cause; never holds header values or bodies sent
  std::string body;     // the answer's body for HttpStatus (JSON errors are read from it)
};

struct HttpClientOptions {
  // PEM file of the certificate authorities to trust; empty: the system's.
  std::string caFile;
  // Whole-transfer limit; zero means none (the REST calls set none).
  std::chrono::milliseconds timeout{0};
  std::chrono::milliseconds connectTimeout{10000};
  // Answers above this size fail instead of filling memory.
  std::size_t maxResponseBytes = 16u << 20;
};

class HttpClient {
 public:
  using OnResponse = std::function<void(const HttpResponse&)>;
  using OnFailure = std::function<void(const HttpError&)>;

  // `queue` must outlive the client. Starts the worker thread.
  explicit HttpClient(engine::MainThreadQueue& queue, HttpClientOptions options = {});
  // Stops the worker and drops transfers still running; their callbacks never run.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Any thread. Exactly one callback runs later on the queue's thread: the
  // response for status below 400, the failure otherwise. Requests are not
  // retried, redirects are not followed, only http and https are spoken.
  void send(HttpRequest request, OnResponse onResponse, OnFailure onFailure);

  // How many requests are sent but not yet completed (tests, shutdown).
  [[nodiscard]] std::size_t inFlight() const;

 private:
  struct Worker;
  std::unique_ptr<Worker> worker_;
};

}  // namespace ludo::platform
