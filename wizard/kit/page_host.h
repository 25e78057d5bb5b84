#pragma once
// What a page asks of the window it shows in: the Next and Prev buttons, the gateway chosen on
// the device selection page, the one erase pop-up, and a restore waiting for "Configure".
#include <QString>
#include <memory>

namespace zelvo::settings {
struct RestorePlan;
}

namespace zelvo::wizard {

// The navigation implements it; a page test gives the navigation's state alone.
class PageHost {
public:
    virtual ~PageHost() = default;

    virtual void setNextEnabled(bool enabled) = 0;
    virtual void setPrevEnabled(bool enabled) = 0;

    // The gateway chosen on the device selection page: its address, and its name there (or the
    // typed address), for messages.
    virtual QString IPselected() const = 0;
    virtual QString gatewayName() const = 0;

    // `mutex`, true while an erase pop-up is open: one at a time over all rows. Claiming gives
    // true when none was open, and this one may open.
    virtual bool claimErasePopup() = 0;
    virtual void releaseErasePopup() = 0;

    // A settings file laid over this gateway and waiting for "Configure"; null when none. The
    // pages start from its values meanwhile, not from the gateway's records. It is dropped once
    // written, and when the installer goes back to choose a gateway.
    virtual const settings::RestorePlan* restore() const = 0;
    virtual void setRestore(std::shared_ptr<const settings::RestorePlan> restore) = 0;
    virtual void dropRestore() = 0;
};

} // namespace zelvo::wizard
