#pragma once
// The HTTP client tests' server on 127.0.0.1: the shared test server with these paths:
//   /ok        200 with the body "hello"
//   /binary    200 with 70000 bytes of every byte value, zeros included
//   /missing   404 with the body "no such page"
//   /redirect  302 to /ok
//   /silent    reads the request and never answers (until the server stops)
// Every other path gets 500.

#include <string>

#include "support/LocalHttpServer.h"

namespace testing_support {

inline std::string binaryBody() {
    std::string body(70000, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 % 256);
    return body;
}

class TinyHttpServer : public LocalHttpServer {
public:
    TinyHttpServer() {
        route("/ok", {200, "hello"});
        route("/binary", {200, binaryBody()});
        route("/missing", {404, "no such page"});
        route("/redirect", HttpRoute::redirect("/ok"));
        route("/silent", HttpRoute::silence());
        fallback({500, "unexpected path"});
    }
};

// A port on 127.0.0.1 that nothing listens on.
inline int closedPort() {
    return unusedLocalPort();
}

}  // namespace testing_support
