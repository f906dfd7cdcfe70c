// A blocking HTTP/1.1 client for ludo-loadgen's mixed mode: one keep-alive
// connection to a plain-HTTP ludo-server on loopback, reconnecting when the
// server closes it. Each call returns the status (0 when no answer) and body.
#pragma once

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ludo::loadgen {

struct HttpAnswer {
  int status = 0;
  std::string body;
};

class LoopbackHttp {
 public:
  LoopbackHttp(std::string host, std::string port) : host_(std::move(host)), port_(std::move(port)) {}

  HttpAnswer request(const std::string& method, const std::string& target, const std::string& body,
                     const std::vector<std::pair<std::string, std::string>>& headers = {}) {
    namespace http = boost::beast::http;
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        if (!socket_) connect();
        http::request<http::string_body> req(http::string_to_verb(method), target, 11);
        req.set(http::field::host, host_);
        req.set(http::field::content_type, "application/json");
        for (const auto& [key, value] : headers) req.set(key, value);
        req.body() = body;
        req.prepare_payload();
        http::write(*socket_, req);
        http::response<http::string_body> res;
        http::read(*socket_, buffer_, res);
        if (!res.keep_alive()) socket_.reset();
        return {static_cast<int>(res.result_int()), std::move(res.body())};
      } catch (const std::exception&) {
        socket_.reset();  // closed by the server between requests: once more on a new connection
      }
    }
    return {};
  }

 private:
  void connect() {
    boost::asio::ip::tcp::resolver resolver(io_);
    socket_.emplace(io_);
    boost::asio::connect(*socket_, resolver.resolve(host_, port_));
    buffer_.clear();
  }

  boost::asio::io_context io_;
  std::string host_, port_;
  std::optional<boost::asio::ip::tcp::socket> socket_;
  boost::beast::flat_buffer buffer_;
};

}  // namespace ludo::loadgen
