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

// Where the apply page takes what the other pages hold. Each is asked when the review list is
// made (on show) and again when "Configure" is pressed.
struct ApplySources {
    // The controllers page's row edits, by port group and position.
    std::function<settings::RowEdits()> rows;
    // The Modbus settings to write; nothing when the gateway's could not be read.
    std::function<std::optional<settings::ModbusSettings>()> modbus;
    // The Modbus record last read (what the review compares with).
    std::function<ojson()> modbusRecord;
    std::function<settings::ClockChoice()> clock;
    std::function<settings::NetworkSettings()> network;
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
    Page6(WizardContext& ctx, QWidget* pageArea, ApplySources sources = {}, ApplySinks sinks = {});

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

    // The plan from what the pages hold now.
    settings::ApplyPlan plan();
    const QStringList& reviewLines() const { return m_review; }
    settings::ApplyResult lastResult() const { return m_result; }

    QLabel* reviewList = nullptr;
    QPushButton* configureButton = nullptr;
    QPushButton* reportButton = nullptr;
    QPushButton* backupButton = nullptr;
    QPushButton* restoreButton = nullptr;

private:
    void showReview();

    ApplySources m_sources;
    ApplySinks m_sinks;
    QStringList m_review;
    settings::ApplyResult m_result;
};

} // namespace zelvo::wizard
