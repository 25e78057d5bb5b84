#pragma once
// Modbus (page 5): the gateway's Modbus TCP and RTU settings, read when the page is shown; the
// edit of the settings layer decides, the page binds its rows and shows.
#include "settings/groups/modbus_edit.h"
#include "wizard/kit/field_rows.h"
#include "wizard/kit/page.h"

#include <vector>

class QComboBox;
class QLineEdit;

namespace zelvo::wizard {

class Page5 : public Page {
    Q_OBJECT
public:
    Page5(PageServices& ctx, QWidget* pageArea);

    // Enables Next first; 5 with the page shown, or 0 (page stays hidden) when the gateway has
    // no Modbus settings or they cannot be read in three attempts; the latter is said in a box.
    int show() override;
    // True (and the page hides) when every checked field is a whole number in its range. A
    // refused field that is greyed out is also named in one warning with what ungreys it.
    bool hide(Direction direction = Direction::Fort) override;
    void Clean() override;

    // The page takes a restore's Modbus settings, laid over the gateway's record `record` (the
    // page then counts as read: the apply sequence writes them).
    void takeModbus(const settings::ModbusSettings& settings, const ojson& record);

    // Whether a read succeeded (or a restore was taken): the apply sequence then sends the
    // Modbus settings. Stays true when a later read fails.
    bool modbusRead() const { return m_edit.hasRecord(); }
    // Why the last read got no usable reply while no record is held: the Modbus settings are
    // then neither written nor followed by the restart. Nothing after a read that answered.
    std::optional<LinkFailure> modbusUnread() const {
        return m_edit.hasRecord() ? std::nullopt : m_unread;
    }
    // The settings the page holds, the shown port's values in its place (the page is left as it
    // is).
    settings::ModbusSettings modbusSettings() const;
    // The last Modbus record as the gateway sent it.
    const ojson& gatewayRecord() const { return m_edit.gatewayRecord(); }
    // The edit behind the page: its ports, the port shown, the record as edited.
    const settings::ModbusEdit& edit() const { return m_edit; }

    // The page's widgets, for tests and the language tour.
    struct Widgets {
        QComboBox* tcp_enabled = nullptr;
        QComboBox* operation = nullptr;
        QLineEdit* boot_delay = nullptr;
        QComboBox* rtu_port = nullptr;
        QComboBox* rtu_baud = nullptr;
        QComboBox* rtu_parity = nullptr;
        QComboBox* rtu_stopbit = nullptr;
        QLineEdit* rtu_timeout = nullptr;
        QLineEdit* rtu_idletime = nullptr;
        QLineEdit* tcp_port = nullptr;
        QLineEdit* tcp_timeout = nullptr;
        QComboBox* tcp_exception = nullptr;
    };
    const Widgets& widgets() const { return m_w; }

private:
    // Reactions to the TCP switch, the operation mode and the port choices.
    void tcpChosen();
    void modeChosen();
    void portChosen();
    // Greys out the operation mode and the TCP block by the TCP switch, and the RTU block by
    // the mode.
    void followTcp();
    bool tcpOn() const;
    bool cloudChosen() const;
    // Shows `position` of the port menu as the installer's choice would (the switch runs).
    void showPort(int position);
    // The port menu from the edit's port list, without a port switch.
    void listPorts();
    // The shown port's fields as the edit takes them.
    settings::RtuEntry shownEntry() const;
    // What ungreys `field` now: the choices to make, in order.
    std::vector<settings::FieldChoice> unlocking(const QWidget* field) const;

    settings::ModbusEdit m_edit;
    std::optional<LinkFailure> m_unread; // the last read's failure, if it had one
    bool m_switching = false;            // the menu moves without a port switch
    // The rows made from the group tables: TCP switch, mode and boot delay, one RTU port,
    // Modbus TCP.
    FieldRows<settings::ModbusSettings> m_top;
    FieldRows<settings::RtuValues> m_rtu;
    FieldRows<settings::ModbusSettings> m_tcp;
    Widgets m_w;
};

} // namespace zelvo::wizard
