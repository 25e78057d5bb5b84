/*
 * Plays the part of the device search: the factory hands out a browser that answers lookups from
 * the services list and keeps the listener it was given, and a test then drives that listener
 * through add, update and remove. The factory must have run, and its browser must still be alive,
 * before any report, since the reports dereference both pointers. A lookup finds a device only if
 * its entry is already in services.
 */
#pragma once
// A device search whose reports the test makes, from a thread of its own as a real browser
// does.
#include "zelvo/link/discovery.h"

#include <QString>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace zelvo::wizard::frametest {

struct ScriptedSearch {
    struct Browser final : ServiceBrowser {
        explicit Browser(ScriptedSearch& owner) : owner(owner) {}
        // Clearing the pointer lets a test see that the search has ended; the owner must outlive
        // the browser for this write.
        ~Browser() override { owner.browser = nullptr; }
        std::optional<ServiceInfo> get_service_info(const QString&, const QString& name) override {
            for (const ServiceInfo& info : owner.services) {
                if (info.name == name) {
                    return info;
                }
            }
            return std::nullopt;
        }
        ScriptedSearch& owner;
    };

    BrowserFactory factory() {
        return [this](const QString&, ServiceListener& l) -> StartedBrowser {
            ++searches;
            listener = &l;
            auto made = std::make_unique<Browser>(*this);
            browser = made.get();
            return std::unique_ptr<ServiceBrowser>(std::move(made));
        };
    }
    // Reports from another thread, as the browser's own thread would.
    void add(const QString& name) {
        onThread([&] { listener->add_service(*browser, type(), name); });
    }
    void update(const QString& name) {
        onThread([&] { listener->update_service(*browser, type(), name); });
    }
    void remove(const QString& name) {
        onThread([&] { listener->remove_service(*browser, type(), name); });
    }
    static QString type() { return QString::fromLatin1(kGatewayServiceType); }
    template <class F> void onThread(F f) {
        // Joined before returning, so f may capture the caller's locals by reference and the
        // listener's call is over when the test goes on. Whatever the listener queues for another
        // thread is still pending then.
        std::thread t(f);
        t.join();
    }

    std::vector<ServiceInfo> services;
    ServiceListener* listener = nullptr;
    Browser* browser = nullptr;
    int searches = 0;
};

} // namespace zelvo::wizard::frametest
