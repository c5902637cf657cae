#include "platform/services/Reachability.h"

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace qv {

namespace {

std::string readAll(const char* path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool systemInterfaceUp(const std::string& name) {
    if (name.empty() || name == "lo" || name.size() >= IFNAMSIZ) return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ifreq req{};
    std::memcpy(req.ifr_name, name.c_str(), name.size());
    const bool ok = ::ioctl(fd, SIOCGIFFLAGS, &req) == 0;
    ::close(fd);
    return ok && (req.ifr_flags & IFF_UP) && (req.ifr_flags & IFF_RUNNING) && !(req.ifr_flags & IFF_LOOPBACK);
}

}  // namespace

bool DesktopReachability::defaultRouteIn(const std::string& ipv4Routes, const std::string& ipv6Routes,
                                         bool (*interfaceUp)(const std::string& name)) {
    // IPv4: "Iface Destination Gateway Flags ..." with hex fields; a default route has
    // destination and mask 00000000 and the route-up flag (1).
    std::istringstream v4(ipv4Routes);
    std::string line;
    std::getline(v4, line);  // header
    while (std::getline(v4, line)) {
        std::istringstream f(line);
        std::string iface, dest, gateway, flags, refcnt, use, metric, mask;
        if (!(f >> iface >> dest >> gateway >> flags >> refcnt >> use >> metric >> mask)) continue;
        const unsigned long fl = std::strtoul(flags.c_str(), nullptr, 16);
        if (dest == "00000000" && mask == "00000000" && (fl & 1u) && interfaceUp(iface)) return true;
    }
    // IPv6: "dest destlen src srclen nexthop metric refcnt use flags iface", no header; the
    // default route is ::/0 (the unreachable placeholder on lo is skipped by the interface test).
    std::istringstream v6(ipv6Routes);
    while (std::getline(v6, line)) {
        std::istringstream f(line);
        std::string dest, destLen, src, srcLen, nextHop, metric, refcnt, use, flags, iface;
        if (!(f >> dest >> destLen >> src >> srcLen >> nextHop >> metric >> refcnt >> use >> flags >> iface)) continue;
        const unsigned long fl = std::strtoul(flags.c_str(), nullptr, 16);
        const bool routeUp = fl & 1u;
        const bool rejected = fl & 0x200u;
        if (dest == std::string(32, '0') && destLen == "00" && routeUp && !rejected && interfaceUp(iface)) return true;
    }
    return false;
}

bool DesktopReachability::networkReachable() {
    return defaultRouteIn(readAll("/proc/net/route"), readAll("/proc/net/ipv6_route"), systemInterfaceUp);
}

}  // namespace qv
