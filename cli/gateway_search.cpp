// The mDNS browse behind `discover` and `fleet --discover`: collect what answers, then stop.
#include "gateway_search.h"

#include <QThread>
#include <mutex>

namespace zelvo::cli {

namespace {

// Keeps each gateway found, by name, from the browser's thread.
class Collector final : public ServiceListener {
public:
    // Only a reference to the function is kept, so the caller's function must outlive the
    // collector. searchGateways meets this because its collector is gone when it returns.
    explicit Collector(const std::function<void(const QString&)>& noIpv4) : m_noIpv4(noIpv4) {}

    void add_service(ServiceBrowser& browser, const QString& type, const QString& name) override {
        ListedGateway gateway;
        // The lookup and its verdict come before the lock, so a slow answer does not hold m_mutex;
        // only the callback and the map write are serialised.
        const ServiceVerdict verdict = judgeService(browser.get_service_info(type, name), &gateway);
        std::lock_guard lock(m_mutex);
        if (verdict == ServiceVerdict::NoIpv4 && m_noIpv4)
            m_noIpv4(name);
        // The name is the key, so a gateway added twice keeps one entry, with the later address.
        if (verdict == ServiceVerdict::Listed)
            m_found[gateway.line] = gateway.address;
    }
    void update_service(ServiceBrowser&, const QString&, const QString&) override {}
    // Departures are ignored: a gateway that leaves during the search stays in the result.
    void remove_service(ServiceBrowser&, const QString&, const QString&) override {}

    FoundGateways found() {
        std::lock_guard lock(m_mutex);
        return m_found;
    }

private:
    const std::function<void(const QString&)>& m_noIpv4;
    std::mutex m_mutex;
    FoundGateways m_found;
};

} // namespace

Expected<FoundGateways, QString> searchGateways(int seconds, const Timing& timing,
                                                const std::function<void(const QString&)>& noIpv4) {
    // Declared before the browser, so on each return the browser is destroyed first, while the
    // listener it was given still exists.
    Collector collector(noIpv4);
    StartedBrowser browser =
        mdnsBrowserFactory(timing)(QString::fromLatin1(kGatewayServiceType), collector);
    if (!browser)
        return QStringLiteral("the network search cannot run: %1").arg(browser.error());
    QThread::sleep(static_cast<unsigned long>(seconds));
    browser->reset();
    return collector.found();
}

} // namespace zelvo::cli
