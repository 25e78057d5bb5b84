#pragma once
// libmdnsd for C++ (its headers are C that names a member `class` and declares no C
// linkage), and the UDP socket that hears the mDNS group, shared by the browser and the
// simulated gateway's responder.
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <stdbool.h>
#include <stdio.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <syslog.h>
#include <unistd.h>

extern "C" {
#define class rr_class
#include <libmdnsd/mdnsd.h>
#undef class
}

namespace zelvo::mdns {

constexpr unsigned short kPort = 5353;
constexpr const char* kGroup = "224.0.0.251";

// A non-blocking UDP socket on port 5353 (shared with every other responder or browser of
// the machine) that hears the mDNS group. When `fallbackPort` and 5353 cannot be had, an
// ephemeral port still gets the answers to this socket's own queries. -1 and `error` when
// the group cannot be joined (no multicast route).
inline int openSocket(bool fallbackPort, std::string* error) {
    const auto fail = [error](const char* what, int fd) {
        if (error) {
            *error = std::string(what) + ": " + std::strerror(errno);
        }
        if (fd >= 0) {
            ::close(fd);
        }
        return -1;
    };
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return fail("cannot open a UDP socket", fd);
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(kPort);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        local.sin_port = 0;
        if (!fallbackPort || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            return fail("cannot bind UDP port 5353", fd);
        }
    }
    ip_mreq group{};
    group.imr_multiaddr.s_addr = ::inet_addr(kGroup);
    group.imr_interface.s_addr = htonl(INADDR_ANY);
    if (::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group) != 0) {
        return fail("cannot join the mDNS group (no multicast route?)", fd);
    }
    const unsigned char ttl = 255;
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
    const unsigned char loop = 1;
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
    return fd;
}

} // namespace zelvo::mdns
