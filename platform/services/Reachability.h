#pragma once

#include <string>

namespace qv {

/// Whether the desktop reports any network it could reach the internet through.
class Reachability {
public:
    virtual ~Reachability() = default;
    virtual bool networkReachable() = 0;
};

/// Reads the kernel's own view, as the desktop's network monitors do: a default route (IPv4 or
/// IPv6) through an interface that is up and running. Without a default route nothing outside
/// this machine can be reached, whatever the interfaces say.
class DesktopReachability final : public Reachability {
public:
    bool networkReachable() override;

    /// The routing tables' text (as in /proc/net/route and /proc/net/ipv6_route) and the
    /// interface flags decide; split out so the rule can be checked on given tables.
    static bool defaultRouteIn(const std::string& ipv4Routes, const std::string& ipv6Routes,
                               bool (*interfaceUp)(const std::string& name));
};

/// A fixed answer, for tests and headless runs that must not depend on the machine.
class FixedReachability final : public Reachability {
public:
    explicit FixedReachability(bool reachable) : reachable(reachable) {}
    bool networkReachable() override { return reachable; }
    bool reachable;
};

}  // namespace qv
