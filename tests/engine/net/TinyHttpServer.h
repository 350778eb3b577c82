#pragma once
// A very small HTTP server on 127.0.0.1 for the client tests. Each connection gets its own
// thread; the answer depends on the path of the request line:
//   /ok        200 with the body "hello"
//   /binary    200 with 70000 bytes of every byte value, zeros included
//   /missing   404 with the body "no such page"
//   /redirect  302 to /ok
//   /silent    reads the request and never answers (until the server stops)
// Every other path gets 500.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

inline std::string binaryBody() {
    std::string body(70000, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 % 256);
    return body;
}

class TinyHttpServer {
public:
    TinyHttpServer() {
        // A proxy set in the environment must not stand between the client and this server.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;  // any free port
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 16) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~TinyHttpServer() {
        stopping_ = true;
        if (acceptor_.joinable()) acceptor_.join();
        std::vector<std::thread> connections;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            connections.swap(connections_);
        }
        for (auto& t : connections) t.join();
        if (listener_ >= 0) close(listener_);
    }
    TinyHttpServer(const TinyHttpServer&) = delete;
    TinyHttpServer& operator=(const TinyHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requestsSeen() const { return requests_; }

private:
    // Waits for fd to be readable, giving up when the server stops.
    bool waitReadable(int fd) {
        while (!stopping_) {
            pollfd waiting{fd, POLLIN, 0};
            int ready = poll(&waiting, 1, 20);
            if (ready > 0) return true;
            if (ready < 0) return false;
        }
        return false;
    }

    void acceptLoop() {
        while (waitReadable(listener_)) {
            int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            connections_.emplace_back([this, connection] { serve(connection); });
        }
    }

    void serve(int connection) {
        std::string request;
        char buffer[2048];
        while (request.find("\r\n\r\n") == std::string::npos && waitReadable(connection)) {
            ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<size_t>(got));
        }
        ++requests_;
        std::string path;
        size_t space = request.find(' ');
        if (space != std::string::npos)
            path = request.substr(space + 1, request.find(' ', space + 1) - space - 1);

        if (path == "/silent") {
            while (waitReadable(connection)) {
                if (recv(connection, buffer, sizeof buffer, 0) <= 0) break;
            }
        } else if (path == "/ok") {
            answer(connection, "200 OK", "hello");
        } else if (path == "/binary") {
            answer(connection, "200 OK", binaryBody());
        } else if (path == "/missing") {
            answer(connection, "404 Not Found", "no such page");
        } else if (path == "/redirect") {
            answer(connection, "302 Found", "", "Location: /ok\r\n");
        } else {
            answer(connection, "500 Internal Server Error", "unexpected path " + path);
        }
        close(connection);
    }

    static void answer(int connection, const std::string& status, const std::string& body,
                       const std::string& extraHeaders = "") {
        std::string text = "HTTP/1.1 " + status +
                           "\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
        size_t sent = 0;
        while (sent < text.size()) {
            ssize_t n = send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
};

// A port on 127.0.0.1 that nothing listens on: bound once to get it, then closed.
inline int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

}  // namespace testing_support
