#pragma once
// The plant configuration page (page 1): plant identity, cloud broker, internet status.
#include "settings/groups/plant.h"
#include "wizard/kit/field_rows.h"
#include "wizard/kit/page.h"
#include "wizard/kit/page_poll.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <atomic>
#include <optional>
#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zelvo::wizard {

// The rules of the plant page live in the settings layer.
using settings::decodeStatusReply;
using settings::internetStatusFor;
using settings::plantNameAccepted;
using settings::proposedExportName;

class Page1;

// The plant file upload pop-up: a top-level window of its own.
class UploadPopup : public QWidget {
public:
    UploadPopup(Page1& page, QWidget* parent);

    // The pop-up's widgets, for tests and the language tour.
    struct Widgets {
        QLineEdit* entryplant = nullptr;
        QLineEdit* entrypassword = nullptr; // masked
        QPushButton* selectButton = nullptr;
        QPushButton* uploadButton = nullptr;
    };
    const Widgets& widgets() const { return m_w; }

    // The chosen file's bytes; nothing until a file was read (a new pop-up holds no file).
    const std::optional<QByteArray>& file() const { return m_file; }
    void takeFile(QByteArray bytes) { m_file = std::move(bytes); }

private:
    Widgets m_w;
    std::optional<QByteArray> m_file;
};

class Page1 : public Page {
public:
    Page1(PageServices& ctx, QWidget* pageArea);
    ~Page1() override;

    int show() override;
    bool hide(Direction direction = Direction::Fort) override;
    std::chrono::milliseconds stopPolls() override;

    // One step of the internet status poll: posts command 30 to the link thread; the reply
    // comes back on the GUI thread, sets the status line and schedules the next step.
    void foo();
    // Decodes a status reply, keeps its code and sets the status line (GUI thread).
    void showStatus(const Reply& reply);

    void SaveConfig();   // "Save Config."
    void Erase();        // "Erase Config."
    void ReadFileConf(); // "Upload plant file": opens the pop-up
    void SaveFileConf(); // "Export plant file"
    void askfile();      // "Select file" in the pop-up
    void hidewin();      // "Upload config" in the pop-up

    // True while the status poll is stopped (also set by the close operations).
    std::atomic<bool> stop_threads{true};
    // The last status code decoded; nothing until one was.
    std::optional<int> cmd30() const { return m_cmd30; }

    // The page's widgets, for tests and the language tour; named as on the page.
    struct Widgets {
        QLineEdit* plantname = nullptr;
        QLineEdit* password = nullptr; // masked
        QLineEdit* PlantCategory = nullptr;
        QLineEdit* devicename = nullptr;
        QLineEdit* serialcode = nullptr;
        QCheckBox* sync = nullptr;    // "Sync server data"
        QCheckBox* brocker = nullptr; // "Default brocker"
        QLineEdit* brockername = nullptr;
        QLabel* vendorLine = nullptr;
        QLineEdit* plantIdLine = nullptr;  // read-only
        QLineEdit* deviceIdLine = nullptr; // read-only
        QLabel* buildLine = nullptr;
        QLabel* resetLine = nullptr;
        QLabel* macLine = nullptr;
        QLabel* labserv = nullptr; // internet status
        QPushButton* eraseButton = nullptr;
        QPushButton* saveButton = nullptr;
        QPushButton* uploadButton = nullptr;
        QPushButton* exportButton = nullptr;
    };
    const Widgets& widgets() const { return m_w; }

    UploadPopup* popup() const { return m_popup.data(); }
    bool pollScheduled() const { return m_poll.scheduled(); }

    // What the fields hold now.
    settings::PlantIdentity plantOnPage() const;
    settings::CloudSettings cloudOnPage() const;

    // The fields take a restore's plant and cloud values; "Save Config." stays disabled while
    // that restore waits, since it writes them itself.
    void takePlant(const settings::PlantIdentity& plant, const settings::CloudSettings& cloud);

private:
    void startPoll();
    void stopPoll();
    bool differsFromRecord(bool withUnitAndSerial) const;

    Widgets m_w;
    FieldRows<settings::PlantIdentity> m_plant; // the plant record's rows
    PagePoll m_poll;
    bool m_onShow = false;
    std::optional<int> m_cmd30;
    std::optional<bool> m_statusRed; // the colour the status line has been given
    QPointer<UploadPopup> m_popup;
};

} // namespace zelvo::wizard
