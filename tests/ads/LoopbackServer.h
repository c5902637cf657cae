/*
 * Opens a listening socket on a loopback port that the kernel picks and answers connections from
 * one background thread, one after another. The constructor binds and listens before it starts the
 * thread, so url() can be used as soon as the object exists. The destructor sets the stop flag,
 * joins the thread and then closes the listening socket, which the thread polls until it ends.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace qv::test {

/// An HTTP server on 127.0.0.1 that gives every request the same status and an empty body.
class TinyHttpServer {
public:
    explicit TinyHttpServer(int status) : status_(status) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // Zeroing leaves the port at 0, which makes bind choose a free one; getsockname reads it
        // back below.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 16);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                // The timeout makes the loop look at stop_ again within 20 ms when nobody
                // connects.
                if (::poll(&p, 1, 20) <= 0) continue;
                const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (c < 0) continue;
                char buf[2048];
                (void)::recv(c, buf, sizeof buf, 0);
                const std::string out = "HTTP/1.0 " + std::to_string(status_) + " X\r\nContent-Length: 0\r\n\r\n";
                (void)::send(c, out.data(), out.size(), MSG_NOSIGNAL);
                ::close(c);
            }
        });
    }
    ~TinyHttpServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int status_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace qv::test
