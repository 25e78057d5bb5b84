#pragma once
// Modbus (page 5): the gateway's Modbus TCP and RTU settings, read when the page is shown and
// written by the apply page through `configure`.
#include "settings/groups/values.h"
#include "wizard/kit/field_rows.h"
#include "wizard/kit/page.h"

#include <QByteArray>
#include <QStringList>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;

namespace zelvo::wizard {

class Page5 : public Page {
    Q_OBJECT
public:
    Page5(PageServices& ctx, QWidget* pageArea);

    // Enables Next first; 5 with the page shown, or 0 (page stays hidden) when the Modbus
    // settings cannot be read in three attempts.
    int show() override;
    // True (and the page hides) when every checked field is a whole number in its range. A
    // refused field that is greyed out is also named in one warning with what ungreys it.
    bool hide(Direction direction = Direction::Fort) override;
    void Clean() override;

    // The Modbus write (command 37); shows the gateway's current port first.
    QByteArray configure();
    settings::ModbusSettings modbusSettings();
    // The page takes a restore's Modbus settings, laid over the gateway's record `record` (the
    // page then counts as read: the apply sequence writes them).
    void takeModbus(const settings::ModbusSettings& settings, const ojson& record);

    // Reactions to the TCP enable, operation mode and RTU port choices.
    void Update();
    void UpdateCloud();
    void UpdateComdata();

    // 1 once a read succeeded (the apply sequence then sends the Modbus settings).
    int present = 0;
    bool modbusRead() const { return present == 1; }
    int oldcom = 0;
    QStringList rtu_port_list;
    // The last Modbus record read, its per-port arrays edited by the port switch.
    const ojson& record() const { return m_record; }
    // The last Modbus record as the gateway sent it.
    const ojson& gatewayRecord() const { return m_gatewayRecord; }

    QComboBox* tcp_enabled = nullptr;
    QComboBox* operation = nullptr;
    QLineEdit* boot_delay = nullptr;
    QComboBox* rtu_port = nullptr;
    QComboBox* rtu_baud = nullptr;
    QComboBox* rtu_parity = nullptr;
    QComboBox* rtu_stopbit = nullptr;
    QLineEdit* rtu_timeout = nullptr;
    QLineEdit* rtu_idletime = nullptr;
    // The Modbus TCP rows, made from the field table in its order; these three by name.
    QLineEdit* tcp_port = nullptr;
    QLineEdit* tcp_timeout = nullptr;
    QComboBox* tcp_exception = nullptr;
    QWidget* tcpField(const char* fileKey) const;
    QLineEdit* tcpEntry(const char* fileKey) const;
    QComboBox* tcpMenu(const char* fileKey) const;

    // The choice a menu shows ("" when none), also a baud rate the menu does not offer.
    static QString choice(const QComboBox* menu);
    // Sets a menu's choice as the page does (its reaction runs); "" clears it.
    void choose(QComboBox* menu, const QString& text);

private:
    settings::RtuValues fieldsAsValues(const settings::RtuValues& fallback) const;
    bool portSelectable() const;
    // The port menu, once, from the record's port list.
    void buildPorts();
    // What ungreys `field` now: the choices to make, in order.
    std::vector<settings::FieldChoice> unlocking(const QWidget* field) const;

    ojson m_record = ojson::object();
    ojson m_gatewayRecord = ojson::object();
    bool m_switching = false; // a refused port switch puts the old port back
    bool m_portsBuilt = false;
    // The rows made from the group tables: boot delay, one RTU port, Modbus TCP.
    FieldRows<settings::ModbusSettings> m_top;
    FieldRows<settings::RtuValues> m_rtu;
    FieldRows<settings::ModbusSettings> m_tcp;
    std::vector<QWidget*> m_tcpFields; // one per Modbus TCP field, in table order
};

} // namespace zelvo::wizard
