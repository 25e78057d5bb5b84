#pragma once
// Finding gateways on the local network: a service browser that reports services of one
// type to a listener, and the rule that turns a resolved service into a listed gateway.
#include "zelvo/expected.h"
#include "zelvo/link/address.h"
#include "zelvo/link/timing.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace zelvo {

// The service type gateways announce.
inline constexpr const char* kGatewayServiceType = "_http._tcp.local.";

// What the resolution of a found service gave.
struct ServiceInfo {
    QString name;  // the full instance name, e.g. "ZELVO-0042._http._tcp.local."
    QString ipv4;  // the first IPv4 address, dotted; empty when the service has none
    int port = 80; // from the service's SRV record
};

class ServiceBrowser;

// Told by a browser about the services it sees. Every call comes on the browser's own
// thread, never after the browser was destroyed.
class ServiceListener {
public:
    virtual ~ServiceListener() = default;
    // A service of the browsed type was found and its resolution ended (successfully or
    // not: `browser.get_service_info` says).
    virtual void add_service(ServiceBrowser& browser, const QString& type, const QString& name) = 0;
    // A known service announced different details.
    virtual void update_service(ServiceBrowser& browser, const QString& type,
                                const QString& name) = 0;
    // A service said goodbye.
    virtual void remove_service(ServiceBrowser& browser, const QString& type,
                                const QString& name) = 0;
};

// One running search; destroying it stops the search and waits until no listener call is
// under way.
class ServiceBrowser {
public:
    virtual ~ServiceBrowser() = default;
    // The details resolved for `name`; nullopt when none could be obtained in time.
    virtual std::optional<ServiceInfo> get_service_info(const QString& type,
                                                        const QString& name) = 0;
};

// A browser that has started, or why the network cannot be used for it.
using StartedBrowser = Expected<std::unique_ptr<ServiceBrowser>, QString>;
// Opens an mDNS service and starts browsing `type` for `listener`.
using BrowserFactory =
    std::function<StartedBrowser(const QString& type, ServiceListener& listener)>;

// The real browser: multicast DNS on UDP 5353, resolution bounded by
// `timing.mdnsResolveTimeout`.
BrowserFactory mdnsBrowserFactory(const Timing& timing);

// A browser that "finds" the given services at once, with no network traffic (the demo).
BrowserFactory fixedBrowserFactory(std::vector<ServiceInfo> services);

// A gateway as the device list shows it.
struct ListedGateway {
    QString line;    // the instance name without "._http._tcp.local."
    QString address; // "IPV4", or "IPV4:PORT" when the port is not 80
};

enum class ServiceVerdict {
    Listed,     // a gateway: list it
    NotGateway, // nothing resolved, or no "ZELVO" in the name: ignore without a word
    NoIpv4,     // a gateway without an IPv4 address: "error service"
};

// The listing rule, shared by the device selection page and the command line.
ServiceVerdict judgeService(const std::optional<ServiceInfo>& info, ListedGateway* out);

// The order in which found gateways are listed: by name, runs of digits compared as numbers
// ("GW-2" before "GW-10") and the rest without regard to case. Names that differ only in
// case or leading zeros still have a fixed order, so this is a strict total order.
bool naturalLess(const QString& a, const QString& b);

// naturalLess for ordered containers: std::map<QString, T, NaturalOrder>.
struct NaturalOrder {
    bool operator()(const QString& a, const QString& b) const { return naturalLess(a, b); }
};

} // namespace zelvo
