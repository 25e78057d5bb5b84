#pragma once
// Apply (page 6): the review list of what "Configure" is about to write, the apply sequence
// that writes it, and the gateway's report, backup and restore.
#include "settings/sequences/apply.h"
#include "wizard/kit/page.h"

#include <QStringList>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace zelvo::wizard {

// What the apply page takes from the rest of the window, wired once by the main window. The
// page knows no other page: it gets what they hold as plain values.
struct ApplySources {
    // What the other pages hold, laid over `gateway` (the gateway's own controller rows, clock
    // and network settings; no Modbus settings). Asked when the review list is made (on show)
    // and again when "Configure" is pressed. Unset: `gateway` as it is.
    std::function<settings::ApplyPlan(settings::ApplyPlan gateway)> pages;
    // The Modbus record last read (what the review compares with).
    std::function<ojson()> modbusRecord;
    // Told the plan once a sequence wrote all of it and the tool goes on.
    std::function<void(const settings::ApplyPlan&)> written;
};

// Where the apply page hands the values of a restore read from a file, so that every page shows
// (and "Configure" writes) what the restore will write. Unset for a page that is not there.
struct ApplySinks {
    std::function<void(const settings::PlantIdentity&, const settings::CloudSettings&)> plant;
    std::function<void(const settings::ClockChoice&)> clock;
    std::function<void(const settings::RowEdits&)> rows;
    std::function<void(const settings::NetworkSettings&)> network;
    // With the gateway's Modbus record the settings were laid over.
    std::function<void(const settings::ModbusSettings&, const ojson&)> modbus;
    // Told once the pages took a restore.
    std::function<void()> taken;
};

class Page6 : public Page {
    Q_OBJECT
public:
    Page6(PageServices& ctx, QWidget* pageArea, ApplySources sources = {}, ApplySinks sinks = {});

    int show() override; // disables Next, makes the review list, returns 6
    bool hide(Direction direction = Direction::Fort) override;
    // The action of "Configure": the apply sequence.
    void configure();
    // The action of "Save report…": the gateway's commissioning report, read afresh, written
    // as PDF or HTML by the chosen file's extension (PDF when it has neither).
    void saveReport();
    // The action of "Save backup…": what `config get` writes, into the chosen file, with the
    // plant password and the plant file when the installer says so.
    void saveBackup();
    // The action of "Restore from file…": the chosen settings file laid over the gateway as
    // `config apply` lays it; the pages take its values and "Configure" writes them.
    void restoreFromFile();

    // The plan from what the pages hold now, with a pending restore's plant file, plant and
    // cloud.
    settings::ApplyPlan plan();
    const QStringList& reviewLines() const { return m_review; }
    settings::ApplyResult lastResult() const { return m_result; }

    // The page's widgets, for tests and the language tour.
    struct Widgets {
        QLabel* reviewList = nullptr;
        QPushButton* configureButton = nullptr;
        QPushButton* reportButton = nullptr;
        QPushButton* backupButton = nullptr;
        QPushButton* restoreButton = nullptr;
    };
    const Widgets& widgets() const { return m_w; }

private:
    void showReview();

    Widgets m_w;

    ApplySources m_sources;
    ApplySinks m_sinks;
    QStringList m_review;
    settings::ApplyResult m_result;
};

} // namespace zelvo::wizard
