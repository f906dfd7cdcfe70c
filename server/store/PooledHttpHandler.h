// Turns a blocking service call into an HttpHandler that runs on a
// WorkerPool, so the network layer's I/O thread never waits on storage. A
// call that throws answers 500; nothing escapes to the network layer.
// Depends on HttpExchange.h, WorkerPool.h and protocol/RestModels.h.
#pragma once

#include <functional>
#include <memory>

#include "protocol/RestModels.h"
#include "server/net/HttpExchange.h"
#include "server/store/WorkerPool.h"

namespace ludo::server {

using BlockingHttpCall = std::function<HttpResponse(const HttpRequest&)>;

inline HttpHandler onWorkerPool(WorkerPool& pool, BlockingHttpCall call) {
  auto shared = std::make_shared<BlockingHttpCall>(std::move(call));
  return [&pool, shared](HttpRequest request, HttpResponder respond) {
    pool.post([shared, request = std::move(request), respond = std::move(respond)]() {
      HttpResponse response;
      try {
        response = (*shared)(request);
      } catch (const std::exception&) {
        // The REST API's exception refusal, its fields in table order as it has always gone out.
        response.status = 500;
        response.body =
            protocol::jsonText(protocol::toJson<nlohmann::ordered_json>(protocol::rest::Refusal{2, "Exception"}));
      }
      respond(std::move(response));
    });
  };
}

}  // namespace ludo::server
