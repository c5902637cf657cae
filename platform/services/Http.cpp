/*
 * Fetches an address with libcurl on a detached thread, into memory or into a file. get hands a
 * shared State to both the caller's request and the worker, so either may go first. The worker
 * fills in the response and then sets finished; the caller polls done() and reads response() only
 * once it is true. Destroying the request sets cancelled, which the curl callbacks check to stop
 * the transfer.
 */
#include "platform/services/Http.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace qv {

// Only the two atomics may be touched by both threads at once. received and file belong to the
// worker.
struct HttpRequest::State {
    std::string url;
    Options options;
    std::atomic<bool> finished{false};
    std::atomic<bool> cancelled{false};
    HttpResponse response;  // written by the worker before `finished`, read after it
    std::size_t received = 0;
    std::FILE* file = nullptr;
};

namespace {

std::once_flag curlInit;

// Returning fewer bytes than were offered makes curl abort. With maxBytes at 1000 and 900
// received, a block of 100 is accepted and one of 200 is refused whole.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<HttpRequest::State*>(user);
    const size_t n = size * count;
    if (s->cancelled.load(std::memory_order_relaxed)) return 0;
    if (s->received + n > s->options.maxBytes) return 0;  // too large: abort the transfer
    s->received += n;
    if (s->file) return std::fwrite(data, 1, n, s->file);
    s->response.body.append(data, n);
    return n;
}

// curl calls this even when no data arrives, so a cancel is also noticed while a connection
// stalls.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* s = static_cast<HttpRequest::State*>(user);
    return s->cancelled.load(std::memory_order_relaxed) ? 1 : 0;
}

void run(const std::shared_ptr<HttpRequest::State>& s) {
    HttpResponse& r = s->response;
    std::string partial;
    if (!s->options.downloadTo.empty()) {
        // The process id and the State's address keep parallel downloads to one target apart. The
        // partial file sits beside the target, so the rename stays within one directory.
        partial = s->options.downloadTo + ".part-" + std::to_string(::getpid()) + "-" +
                  std::to_string(reinterpret_cast<std::uintptr_t>(s.get()));
        // The x flag refuses a file that already exists instead of overwriting it.
        s->file = std::fopen(partial.c_str(), "wbx");
        if (!s->file) {
            r.error = "cannot write " + partial;
            // Each way out of run must set finished, or the caller would poll forever.
            s->finished.store(true, std::memory_order_release);
            return;
        }
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "curl_easy_init failed";
    } else {
        // The floor matters because curl reads 0 as no limit: 0 seconds gives 50 ms, and 5 gives
        // 5000 ms. The limit covers the whole transfer, not just the wait for an answer.
        const long ms = static_cast<long>(std::max(0.05, s->options.timeoutSeconds) * 1000.0);
        curl_easy_setopt(curl, CURLOPT_URL, s->url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // schemeAllowed sees only the first address, so redirects need their own limit.
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, ms);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
        // Keeps curl from using signals for time-outs, which does not work safely with several
        // threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, s.get());
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, s.get());
        // curl leaves the progress callback off by default, and without it a stalled transfer
        // could not be cancelled.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "Quorvel");
        const CURLcode code = curl_easy_perform(curl);
        if (code == CURLE_OK) {
            // Any answer gets here, a 404 too; status tells them apart.
            r.networkError = false;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
        } else {
            r.error = curl_easy_strerror(code);
        }
        curl_easy_cleanup(curl);
    }
    if (s->file) {
        // Flushed and synced before the rename, so the final name is not given to data still
        // waiting in a buffer.
        const bool wrote = std::fflush(s->file) == 0 && ::fsync(::fileno(s->file)) == 0;
        std::fclose(s->file);
        s->file = nullptr;
        std::error_code ec;
        if (wrote && r.ok()) {
            std::filesystem::rename(partial, s->options.downloadTo, ec);
        }
        if (!wrote || !r.ok() || ec) {
            std::filesystem::remove(partial, ec);
            if (!r.networkError && (!wrote || ec)) {
                // The server answered but the file could not be kept: the download failed.
                r.networkError = true;
                r.error = "cannot write " + s->options.downloadTo;
            }
        }
    }
    // The release pairs with the acquire in done(), so a caller that sees true also sees the
    // complete response.
    s->finished.store(true, std::memory_order_release);
}

}  // namespace

bool HttpRequest::schemeAllowed(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

std::shared_ptr<HttpRequest> HttpRequest::get(const std::string& url, const Options& options) {
    auto state = std::make_shared<State>();
    state->url = url;
    state->options = options;
    if (!schemeAllowed(url)) {
        state->response.error = "only http and https addresses are fetched";
        // Finished from the start and without a thread, so the caller handles a refused address
        // like any other failed request.
        state->finished.store(true);
        return std::shared_ptr<HttpRequest>(new HttpRequest(state));
    }
    // Runs once per process and before the first worker, since curl's global setup must not race
    // with other curl calls.
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::thread([state] { run(state); }).detach();
    return std::shared_ptr<HttpRequest>(new HttpRequest(state));
}

// Does not wait: the worker holds its own reference to the State and ends at its next callback.
HttpRequest::~HttpRequest() { state_->cancelled.store(true, std::memory_order_relaxed); }

bool HttpRequest::done() const { return state_->finished.load(std::memory_order_acquire); }

const HttpResponse& HttpRequest::response() const { return state_->response; }

}  // namespace qv
