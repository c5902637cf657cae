#pragma once

#include <string>

namespace qv {

/// The desktop's clipboard for text (UTF-8).
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual bool setText(const std::string& utf8) = 0;
    /// "" when it holds no text.
    virtual std::string text() const = 0;
};

/// A clipboard of this process only (headless runs, tests).
class MemoryClipboard final : public Clipboard {
public:
    bool setText(const std::string& utf8) override {
        held = utf8;
        return true;
    }
    std::string text() const override { return held; }
    std::string held;
};

}  // namespace qv
