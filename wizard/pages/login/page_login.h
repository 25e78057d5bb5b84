#pragma once
// Plant login (page -1): the plant name and password, the network login with the snapshot
// read, and what the installer is told when the gateway cannot be reached.
#include "wizard/kit/contracts.h"
#include "zelvo/link/gateway.h"

class QLabel;
class QLineEdit;

namespace zelvo::wizard {

class PageLogin : public LoginPage {
    Q_OBJECT
public:
    PageLogin(PageServices& ctx, QWidget* pageArea);

    // Enables Prev and tries the login with the entries as they are: 1 when it succeeds (the
    // page stays hidden), -1 when it is refused (the page shows), 0 when the gateway could not
    // be reached (the installer was told; back to the device selection page).
    int show() override;
    // Tries the login with what was typed; hides the page and returns true when it succeeds.
    // A gateway that cannot be reached is reported and the page stays; a refused login marks
    // both entries invalid until each is edited (the automatic try of `show` marks nothing).
    bool hide(Direction direction = Direction::Fort) override;
    void hidenops() override;

    // The page's widgets, for tests and the language tour.
    struct Widgets {
        // The line under the title naming the gateway: "NAME (ADDRESS)", or its address alone
        // when it has no name.
        QLabel* gatewayLabel = nullptr;
        QLineEdit* plantname = nullptr;
        QLineEdit* password = nullptr;
    };
    const Widgets& widgets() const { return m_w; }
    QLineEdit* plantname() const { return m_w.plantname; }
    QLineEdit* password() const { return m_w.password; }
    QLabel* gatewayLabel() const { return m_w.gatewayLabel; }

private:
    // The login and the snapshot decoding; the failure kind, None when logged in.
    LinkFailure login();
    // The network road to the chosen gateway with the entries as they are.
    GatewayRoad road(const QUrl& uri) const;
    void tellUnreachable(LinkFailure failure);
    void markRefused();
    QString gatewayLine() const;

    Widgets m_w;
};

} // namespace zelvo::wizard
