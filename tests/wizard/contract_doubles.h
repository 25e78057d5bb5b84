#pragma once
// Pages that only keep the page contract, with answers the test sets and a shared call log:
// the navigation is driven through every row with them, and window tests use the first two
// as stand-ins for the plant and clock pages.
#include "wizard/kit/contracts.h"

#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <functional>

namespace zelvo::wizard {

// Appends "<name>.<call>" to `callLog` for every contract call.
template <class Base> class Logged : public Base {
public:
    Logged(PageServices& ctx, QWidget* pageArea, const QString& name)
        : Base(ctx, pageArea), m_name(name) {}
    QStringList* callLog = nullptr;

protected:
    void log(const QString& call) {
        if (callLog) {
            callLog->append(m_name + QLatin1Char('.') + call);
        }
    }
    void showFrame() { this->m_frame->show(); }
    void hideFrame() { this->m_frame->hide(); }

private:
    QString m_name;
};

// Device selection: the address a user would pick is set by the test.
class SelectionDouble : public Logged<SelectionPage> {
public:
    SelectionDouble(PageServices& ctx, QWidget* pageArea)
        : Logged(ctx, pageArea, QStringLiteral("S")) {}
    int show() override {
        log(QStringLiteral("show"));
        this->host().setPrevEnabled(false);
        m_searching = true;
        showFrame();
        return 0;
    }
    QString hideSelection() override {
        log(QStringLiteral("hide"));
        if (m_selected.isEmpty()) {
            return {};
        }
        m_searching = false;
        hideFrame();
        return m_selected;
    }
    bool hide(Direction = Direction::Fort) override { return !hideSelection().isEmpty(); }

    void setSelectedAddress(const QString& address) { m_selected = address; }
    bool searching() const { return m_searching; }

private:
    QString m_selected;
    bool m_searching = false;
};

// Plant login: what the next login attempt gives is set by the test.
class LoginDouble : public Logged<LoginPage> {
public:
    enum class Outcome { Accepted, Refused, Unreachable };
    LoginDouble(PageServices& ctx, QWidget* pageArea)
        : Logged(ctx, pageArea, QStringLiteral("Login")) {}
    int show() override {
        log(QStringLiteral("show"));
        this->host().setPrevEnabled(true);
        ++m_attempts;
        if (m_outcome == Outcome::Accepted) {
            return 1;
        }
        if (m_outcome == Outcome::Unreachable) {
            return 0;
        }
        showFrame();
        return -1;
    }
    bool hide(Direction = Direction::Fort) override {
        log(QStringLiteral("hide"));
        ++m_attempts;
        if (m_outcome != Outcome::Accepted) {
            return false;
        }
        hideFrame();
        return true;
    }
    void hidenops() override {
        log(QStringLiteral("hidenops"));
        hideFrame();
    }

    void setLoginAccepted(bool accepted) {
        m_outcome = accepted ? Outcome::Accepted : Outcome::Refused;
    }
    void setOutcome(Outcome outcome) { m_outcome = outcome; }
    int loginAttempts() const { return m_attempts; }

private:
    Outcome m_outcome = Outcome::Refused;
    int m_attempts = 0;
};

// Plant configuration: "back" always leaves, "fort" unless changes are unsaved.
class Page1Placeholder : public Logged<Page> {
public:
    Page1Placeholder(PageServices& ctx, QWidget* pageArea)
        : Logged(ctx, pageArea, QStringLiteral("1")) {}
    int show() override {
        log(QStringLiteral("show"));
        this->host().setPrevEnabled(true);
        stop_threads = false;
        showFrame();
        return 1;
    }
    bool hide(Direction direction = Direction::Fort) override {
        log(direction == Direction::Back ? QStringLiteral("hide(back)")
                                         : QStringLiteral("hide(fort)"));
        if (direction == Direction::Fort && m_unsaved) {
            return false;
        }
        stop_threads = true;
        hideFrame();
        return true;
    }
    void setUnsavedChanges(bool unsaved) { m_unsaved = unsaved; }
    std::atomic<bool> stop_threads{true};

private:
    bool m_unsaved = false;
};

// Date and time: always leaves.
class Page2Placeholder : public Logged<Page> {
public:
    Page2Placeholder(PageServices& ctx, QWidget* pageArea)
        : Logged(ctx, pageArea, QStringLiteral("2")) {}
    int show() override {
        log(QStringLiteral("show"));
        stop_threads = false;
        showFrame();
        return 2;
    }
    bool hide(Direction = Direction::Fort) override {
        log(QStringLiteral("hide"));
        stop_threads = true;
        hideFrame();
        return true;
    }
    void Clean() override { log(QStringLiteral("Clean")); }
    std::atomic<bool> stop_threads{true};
};

// Pages 3 to 6: page `number`, whose fields may be invalid (hide refuses in both directions)
// and whose settings may be unreadable (show returns 0 without showing); `onShow` stands for
// what the page does to the buttons through its host.
class ContractDouble : public Logged<Page> {
public:
    ContractDouble(PageServices& ctx, QWidget* pageArea, int number,
                   std::function<void(PageHost&)> onShow = {})
        : Logged(ctx, pageArea, QString::number(number)), m_number(number),
          m_onShow(std::move(onShow)) {}
    int show() override {
        log(QStringLiteral("show"));
        if (m_onShow) {
            m_onShow(host());
        }
        if (!m_readable) {
            return 0;
        }
        showFrame();
        return m_number;
    }
    bool hide(Direction = Direction::Fort) override {
        log(QStringLiteral("hide"));
        if (!m_valid) {
            return false;
        }
        hideFrame();
        return true;
    }
    void Clean() override {
        log(QStringLiteral("Clean"));
        ++m_cleans;
    }
    void setFieldsValid(bool valid) { m_valid = valid; }
    void setModbusReadable(bool readable) { m_readable = readable; }
    int cleans() const { return m_cleans; }

private:
    int m_number;
    int m_cleans = 0;
    std::function<void(PageHost&)> m_onShow;
    bool m_valid = true;
    bool m_readable = true;
};

} // namespace zelvo::wizard
