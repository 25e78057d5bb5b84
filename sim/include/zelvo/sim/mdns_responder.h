#pragma once
// An mDNS responder that announces one HTTP service the way a gateway does: a PTR record for
// "_http._tcp.local.", the instance's SRV and TXT records, and its host's address. It sends
// multicast: run it only inside a private network namespace.
#include "zelvo/sim/result.h"

#include <QHostAddress>
#include <QString>
#include <memory>

namespace zelvo::sim {

struct Announcement {
    QString instance;     // e.g. "ZELVO-0042" ("._http._tcp.local." is added)
    QString host;         // e.g. "zelvo-0042.local."; empty: made from the instance
    QHostAddress address; // IPv4 gives an A record, IPv6 an AAAA record
    quint16 port = 80;    // in the SRV record

    QString instanceName() const; // the full instance name
    QString hostName() const;
};

class MdnsResponder {
public:
    MdnsResponder();
    ~MdnsResponder(); // says goodbye and stops
    MdnsResponder(const MdnsResponder&) = delete;
    MdnsResponder& operator=(const MdnsResponder&) = delete;

    // Opens UDP 5353 on the mDNS group and starts announcing; a failure when the network
    // cannot be used for it.
    Result<> start(const Announcement& announcement);
    // Announces different details under the same instance name.
    void change(const Announcement& announcement);
    void stop(); // idempotent

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zelvo::sim
