#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace qv {

/// How one HTTP transfer ended. `networkError` means no answer at all (no route, refused,
/// time-out, a body over the size limit); any answer, whatever its status, clears it.
struct HttpResponse {
    bool networkError = true;
    long status = 0;
    std::string body;   // empty for downloads to a file
    std::string error;  // what went wrong, for the log
    bool ok() const { return !networkError && status >= 200 && status < 300; }
};

/// One GET on a worker thread, so the frame loop never waits on the network. The caller polls
/// `done()` (a routine can wait on it) and reads `response()` on its own thread afterwards.
/// Dropping the last reference cancels the transfer without waiting for the worker: the
/// worker keeps the shared state alive until it notices.
class HttpRequest {
public:
    struct Options {
        double timeoutSeconds = 1.0;
        std::size_t maxBytes = 1 << 20;
        /// Write the body to this file (atomically, through a temporary name) instead of memory.
        std::string downloadTo;
    };

    /// Starts a GET. Only http and https are followed, redirects included.
    static std::shared_ptr<HttpRequest> get(const std::string& url, const Options& options);
    static std::shared_ptr<HttpRequest> get(const std::string& url) { return get(url, Options{}); }

    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool done() const;
    /// Valid once `done()`.
    const HttpResponse& response() const;

    /// True for an http:// or https:// address (case-insensitive scheme).
    static bool schemeAllowed(const std::string& url);

    struct State;

private:
    explicit HttpRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace qv
