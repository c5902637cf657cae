#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace qv {

class Wiring;

class PopupControls;
class Reachability;
class Routine;

/// Tells the player when there is no network: the desktop's network state first, then a short
/// HTTP probe. Only a network-level failure counts as offline; any answer, whatever its status,
/// is a connection.
class InternetCheck final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    PopupControls* pCS = nullptr;
    /// Where the network state comes from (the desktop's, unless a test or a headless run sets
    /// another).
    Reachability* reachability = nullptr;
    /// Plain-HTTP address the probe asks; a setting, overridable with QUORVEL_PROBE_URL.
    std::string probeUrl = "http://connectivity-check.ubuntu.com/";
    /// Seconds the probe may take.
    float probeTimeout = 1;

    void OnCreate() override;
    void OnStart() override;

    /// Looks at the network and, if it looks fine, probes it; shows the no-network message
    /// when either fails.
    void CheckInternetConnection();
    /// Whether the desktop reports any network at all.
    bool SimpleCheckInternetConnection();

    /// A probe is in flight (for reports and tests).
    bool probing() const { return probing_; }

private:
    Routine Probe();
    void ShowNoNetwork();
    bool probing_ = false;
};

}  // namespace qv
