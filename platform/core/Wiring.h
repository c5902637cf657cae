#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Scene;

/// What a component needs before its scene runs: the references it names must be set. The
/// scene walks every component once it is assembled (Scene::wiringFaults) and each one names
/// its references here; a null one becomes a fault that says where and which.
class Wiring {
public:
    /// `field` must point somewhere.
    Wiring& need(const void* p, std::string_view field) {
        if (!p) fault(std::string(field));
        return *this;
    }
    /// Every entry of a fixed set of references (`field[0]`, `field[1]`…).
    template <class T, std::size_t N>
    Wiring& need(const std::array<T*, N>& refs, std::string_view field) {
        for (std::size_t i = 0; i < N; ++i)
            if (!refs[i]) fault(std::string(field) + "[" + std::to_string(i) + "]");
        return *this;
    }
    /// A list of references: at least `atLeast` entries, none of them null.
    template <class T>
    Wiring& need(const std::vector<T*>& refs, std::string_view field, std::size_t atLeast = 1) {
        if (refs.size() < atLeast)
            fault(std::string(field) + " (" + std::to_string(refs.size()) + " of at least " + std::to_string(atLeast) +
                  ")");
        for (std::size_t i = 0; i < refs.size(); ++i)
            if (!refs[i]) fault(std::string(field) + "[" + std::to_string(i) + "]");
        return *this;
    }

    /// One line per reference that is not set: "Managers/GameManager GameManager_MainMenu.bMS".
    const std::vector<std::string>& faults() const { return faults_; }

private:
    friend class Scene;
    void fault(std::string field) { faults_.push_back(where_ + "." + field); }
    std::string where_;
    std::vector<std::string> faults_;
};

/// A scene that was assembled with references missing: a fault of the game's build, not of the
/// player's data.
class WiringError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace qv
