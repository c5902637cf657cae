#pragma once

#include <functional>
#include <vector>

namespace qv {

/// A list of handlers a control calls, in the order they were added (a button's onClick, a
/// slider's onValueChanged). A handler added while the event runs waits for the next call.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    void add(Handler h) { handlers_.push_back(std::move(h)); }
    void clear() { handlers_.clear(); }
    bool empty() const { return handlers_.empty(); }
    size_t size() const { return handlers_.size(); }

    void invoke(Args... args) const {
        const auto snapshot = handlers_;
        for (const auto& h : snapshot)
            if (h) h(args...);
    }

private:
    std::vector<Handler> handlers_;
};

}  // namespace qv
