#pragma once

#include <string>
#include <vector>

namespace qv {

/// Opens links outside the game (store pages, web pages, mail). Only allow-listed schemes pass.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// False when the scheme is not allowed or the opener could not start.
    virtual bool open(const std::string& url) = 0;
    static bool schemeAllowed(const std::string& url);
};

/// Hands the link to the desktop with `xdg-open`, as an argument vector (no shell). It never
/// waits for the opener: finished ones are reaped at the next open and when the opener goes.
class DesktopUrlOpener final : public UrlOpener {
public:
    ~DesktopUrlOpener() override;
    bool open(const std::string& url) override;
    /// Openers started and not yet reaped.
    size_t running() const { return children_.size(); }

private:
    void reapFinished();
    std::vector<int> children_;
};

/// Remembers what was opened (tests, headless runs).
class RecordingUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override {
        if (!schemeAllowed(url)) return false;
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

}  // namespace qv
