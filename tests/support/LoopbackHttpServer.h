/*
 * Serves canned HTTP answers to code under test. The constructor opens a listening socket and
 * starts a thread that accepts connections, and each connection is answered on a detached thread
 * of its own. Those threads share the routes and the recorded targets with the test under one
 * mutex. A route has to be set before its request arrives, or the answer is 404.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv::test {

/// A small HTTP/1.0 server on 127.0.0.1 with a fixed table of answers, recording every
/// request target it receives. Nothing leaves the machine.
class LoopbackHttpServer {
public:
    struct Answer {
        int status = 200;
        std::string contentType = "text/plain";
        std::string body;
        int delayMs = 0;
    };

    LoopbackHttpServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, which getsockname then reads back for base().
        a.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 64);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started last, when the socket is listening and the members are built.
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHttpServer() {
        // The accept thread must be joined before the socket it polls is closed.
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void route(const std::string& path, Answer a) {
        std::lock_guard lock(m_);
        routes_[path] = std::move(a);
    }
    /// Request targets (path and query) in the order they arrived.
    std::vector<std::string> hits() const {
        std::lock_guard lock(m_);
        return hits_;
    }
    int count(const std::string& prefix) const {
        int n = 0;
        // rfind at position 0 is a starts-with test, so "/a" counts both "/a?x=1" and "/ab".
        for (const std::string& h : hits()) n += h.rfind(prefix, 0) == 0;
        return n;
    }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms timeout bounds how long a set stop_ goes unnoticed.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            std::thread([this, c] { answer(c); }).detach();
        }
        // Let answering threads finish before the table goes away.
        for (int i = 0; i < 200 && busy_ > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    void answer(int c) {
        ++busy_;
        std::string req;
        char buf[4096];
        // Reads up to the blank line that ends the headers; a request body is not waited for.
        while (req.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, static_cast<std::size_t>(n));
        }
        // For "GET /a?x=1 HTTP/1.0" the spaces are at 3 and 10, so the target is the 6 characters
        // "/a?x=1" and the path "/a".
        const std::size_t sp1 = req.find(' '), sp2 = req.find(' ', sp1 + 1);
        const std::string target = sp1 == std::string::npos ? "" : req.substr(sp1 + 1, sp2 - sp1 - 1);
        const std::string path = target.substr(0, target.find('?'));
        Answer a{404, "text/plain", "not found", 0};
        {
            std::lock_guard lock(m_);
            // Recorded before the lookup, so targets without a route count as hits too.
            hits_.push_back(target);
            if (auto it = routes_.find(path); it != routes_.end()) a = it->second;
        }
        // The answer was copied under the lock, so a delay here does not block other requests.
        if (a.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(a.delayMs));
        const std::string head = "HTTP/1.0 " + std::to_string(a.status) + " X\r\nContent-Type: " + a.contentType +
                                 "\r\nContent-Length: " + std::to_string(a.body.size()) +
                                 "\r\nConnection: close\r\n\r\n";
        const std::string out = head + a.body;
        std::size_t sent = 0;
        while (sent < out.size()) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client
            // that hung up into an error instead of a SIGPIPE that would end the test process.
            const ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::close(c);
        --busy_;
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> busy_{0};
    std::thread thread_;
    mutable std::mutex m_;
    std::map<std::string, Answer> routes_;
    std::vector<std::string> hits_;
};

}  // namespace qv::test
