#pragma once
// A small HTTP server on 127.0.0.1 for tests that download: each path answers as it was told
// (status, body and headers, a body cut off half-way by closing the connection, a chunked body
// of any length or without end, an answer held back until the test lets it go, or no answer at
// all), every request line's path is logged, and any other path gets the fallback (404 unless
// set). It stops by itself when it goes out of scope; each connection is served once, on a
// thread of its own, and closed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

struct HttpRoute {
    HttpRoute() = default;
    HttpRoute(int status_, std::string body_, std::optional<size_t> cutAfter_ = std::nullopt)
        : status(status_), body(std::move(body_)), cutAfter(cutAfter_) {}
    // A 302 to `location`.
    static HttpRoute redirect(const std::string& location) {
        HttpRoute r(302, "");
        r.extraHeaders = "Location: " + location + "\r\n";
        return r;
    }
    // Reads the request and never answers, until the server stops.
    static HttpRoute silence() {
        HttpRoute r;
        r.silent = true;
        return r;
    }

    // `piece` sent again and again as chunks, `total` bytes in all (SIZE_MAX: without end,
    // until the client goes or the server stops).
    static HttpRoute chunked(std::string piece, size_t total = SIZE_MAX) {
        HttpRoute r(200, std::move(piece));
        r.chunkedTotal = total;
        return r;
    }
    // Answers only when the test lets it go (LocalHttpServer::releaseOne), oldest first.
    static HttpRoute heldBack(int status, std::string body) {
        HttpRoute r(status, std::move(body));
        r.held = true;
        return r;
    }

    int status = 200;
    std::string body;
    std::optional<size_t> chunkedTotal;
    bool held = false;
    // Announce the whole body but send only this many bytes of it, then close.
    std::optional<size_t> cutAfter;
    std::string extraHeaders;  // whole lines, each ending in "\r\n"
    bool silent = false;
};

class LocalHttpServer {
public:
    LocalHttpServer() {
        // A proxy set in the environment must not stand between the client and this server.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;  // any free port
        socklen_t length = sizeof address;
        if (listener_ < 0 ||
            bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 16) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~LocalHttpServer() {
        stopping_ = true;
        releaseAll();
        if (acceptor_.joinable()) acceptor_.join();
        std::vector<std::thread> connections;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            connections.swap(connections_);
        }
        for (auto& t : connections) t.join();
        if (listener_ >= 0) close(listener_);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool running() const { return port_ != 0; }
    int port() const { return port_; }
    // The address of the server itself, without a path.
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& path) const { return base() + path; }

    void route(const std::string& path, HttpRoute answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = std::move(answer);
    }
    // What a path without a route gets.
    void fallback(HttpRoute answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        fallback_ = std::move(answer);
    }

    // Paths of the requests received, in order (path and query as on the request line).
    std::vector<std::string> requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    int requestsSeen() const { return static_cast<int>(requests().size()); }

    // Lets the oldest held answer go; false when none is held.
    bool releaseOne() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (holding_.empty()) return false;
        released_.insert(released_.end(), holding_.front());
        holding_.pop_front();
        heldChanged_.notify_all();
        return true;
    }
    void releaseAll() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_.insert(released_.end(), holding_.begin(), holding_.end());
        holding_.clear();
        heldChanged_.notify_all();
    }
    int heldNow() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(holding_.size());
    }
    // The most answers held back at one time (each counted from its request to its release).
    int mostHeldAtOnce() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return mostHeld_;
    }

private:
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
        std::string path;
        size_t space = request.find(' ');
        if (space != std::string::npos)
            path = request.substr(space + 1, request.find(' ', space + 1) - space - 1);
        HttpRoute answer;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(path);
            auto found = routes_.find(path);
            answer = found != routes_.end() ? found->second : fallback_;
        }
        if (answer.held) {
            std::unique_lock<std::mutex> lock(mutex_);
            const unsigned long long ticket = nextTicket_++;
            holding_.push_back(ticket);
            mostHeld_ = std::max(mostHeld_, static_cast<int>(holding_.size()));
            heldChanged_.wait(lock, [&] {
                return stopping_ ||
                       std::find(released_.begin(), released_.end(), ticket) != released_.end();
            });
            auto mine = std::find(released_.begin(), released_.end(), ticket);
            if (mine != released_.end()) released_.erase(mine);
        }
        if (answer.silent) {
            while (waitReadable(connection)) {
                if (recv(connection, buffer, sizeof buffer, 0) <= 0) break;
            }
            close(connection);
            return;
        }
        if (answer.chunkedTotal) {
            sendChunked(connection, answer);
            close(connection);
            return;
        }
        std::string text = "HTTP/1.1 " + std::to_string(answer.status) + " " +
                           reason(answer.status) +
                           "\r\nContent-Length: " + std::to_string(answer.body.size()) +
                           "\r\nConnection: close\r\n" + answer.extraHeaders + "\r\n";
        size_t headerSize = text.size();
        text += answer.body;
        if (answer.cutAfter)
            text.resize(headerSize + std::min(*answer.cutAfter, answer.body.size()));
        size_t sent = 0;
        while (sent < text.size()) {
            ssize_t n = send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        close(connection);
    }

    bool sendAll(int connection, const std::string& text) {
        size_t sent = 0;
        while (sent < text.size() && !stopping_) {
            ssize_t n = send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return sent == text.size();
    }

    void sendChunked(int connection, const HttpRoute& answer) {
        std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " +
                           reason(answer.status) +
                           "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n" +
                           answer.extraHeaders + "\r\n";
        if (!sendAll(connection, head) || answer.body.empty()) return;
        size_t left = *answer.chunkedTotal;
        char size[32];
        while (left > 0) {
            const size_t piece = std::min(left, answer.body.size());
            std::snprintf(size, sizeof size, "%zx\r\n", piece);
            if (!sendAll(connection, size + answer.body.substr(0, piece) + "\r\n")) return;
            if (left != SIZE_MAX) left -= piece;
        }
        sendAll(connection, "0\r\n\r\n");
    }

    static const char* reason(int status) {
        switch (status) {
            case 200:
                return "OK";
            case 302:
                return "Found";
            case 404:
                return "Not Found";
            case 500:
                return "Internal Server Error";
            default:
                return "Status";
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::map<std::string, HttpRoute> routes_;
    HttpRoute fallback_{404, "no such picture"};
    std::vector<std::string> requests_;
    std::vector<std::thread> connections_;
    std::condition_variable heldChanged_;
    std::deque<unsigned long long> holding_;
    std::vector<unsigned long long> released_;
    unsigned long long nextTicket_ = 0;
    int mostHeld_ = 0;
};

// A port on 127.0.0.1 that nothing listens on: bound once to get it, then closed.
inline int unusedLocalPort() {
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
