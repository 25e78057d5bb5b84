#pragma once
// The plant identity (commands 19/20) and the cloud settings (26/27) as plain values, their
// rules, the requests "Save Config." sends, the internet status texts (30) and the plant file
// export (35) and upload (34). Shared by the plant page and the command-line client.
#include "settings/fields/action_run.h"
#include "settings/fields/fields.h"
#include "settings/fields/result.h"
#include "zelvo/link/link.h"
#include "zelvo/link/wire.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zelvo::settings {

// What the plant page edits of the plant record.
struct PlantIdentity {
    QString name;
    QString password;
    QString category;
    QString unitName;
    QString serialCode;
    bool operator==(const PlantIdentity&) const = default;
};

// What the plant page edits of the cloud record.
struct CloudSettings {
    bool useDefaultBroker = false;
    QString customBroker;
    bool sendAllRegisters = false;
    bool operator==(const CloudSettings&) const = default;
};

// "plant" in the settings file, the plant record (command 19) on the wire; the password is a
// secret; the name, the password and the device name are required.
const FieldTable<PlantIdentity>& plantFields();
// "cloud" in the settings file, the cloud record (command 26) on the wire.
const FieldTable<CloudSettings>& cloudFields();

PlantIdentity plantFromRecord(const ojson& jcmd19);
CloudSettings cloudFromRecord(const ojson& jcmd26);

// Whether a plant name is accepted: 1 to 20 bytes of UTF-8, no number sign, slash,
// double quote or apostrophe.
bool plantNameAccepted(const QString& name);

// The fields "Save Config." refuses (by the plant table's checks); all are tested in one press.
struct PlantCheck {
    bool name = true;
    bool password = true; // must not be empty
    bool unitName = true; // must not be empty
    bool ok() const { return name && password && unitName; }
};
PlantCheck checkPlant(const PlantIdentity& plant);
// Whether every required plant field holds something (the plant page is not left otherwise).
bool plantRequiredFilled(const PlantIdentity& plant);

// A new name or password makes a new plant: the gateway gives it a new id.
bool makesNewPlant(const ojson& jcmd19, const PlantIdentity& plant);

// The plant write (command 20) for `plant` over the gateway's record: besides the table, its
// plant id (empty for a new plant) and its vendor id when it has one.
QByteArray plantWrite(const PlantIdentity& plant, const ojson& jcmd19);
// The cloud write (command 27): the edited members, the others copied from the record as
// received.
QByteArray cloudWrite(const CloudSettings& cloud, const ojson& jcmd26);
// The edited cloud flags as the record keeps them once written.
void keepCloud(ojson& jcmd26, const CloudSettings& cloud);

// The plant record (command 19); replaces the snapshot's Jcmd19 when it decodes. Within an
// action it is not read once the action has stopped.
Result<ojson> readPlantRecord(ActionRun& run);
Result<ojson> readPlantRecord(Link& link);

// "Save Config." once its fields were accepted: the plant write, the cloud write, the plant
// record read again; what follows a write without a usable reply is not sent.
struct PlantSave {
    bool newPlant = false;   // the plant id was given up for a new one
    bool recordRead = false; // the plant record read back decoded
    Reply plantReply, cloudReply;
};
PlantSave savePlant(ActionRun& run, const PlantIdentity& plant, const CloudSettings& cloud);

// The words the plant page's status line opens with when connected ("Internet Status: ").
QString internetStatusPrefix(Wording wording = Wording::Shown);

// The status line for one internet status code (command 30).
struct InternetStatus {
    QString text;
    bool red = true;
};
// The plant page shows it in the window's language; the report and the fleet's summary write it
// in English.
InternetStatus internetStatusFor(int code, Wording wording = Wording::Shown);
// The code carried by a status reply, or nothing when it does not decode.
std::optional<int> decodeStatusReply(const Reply& reply);
// The status line after one status request. A reply's code is kept in `kept` and shown; a reply
// that does not decode shows the code kept before (an unknown code when none was); no reply at
// all shows that the gateway does not answer, and why, in red, keeping the code for later.
InternetStatus statusLineFor(const Reply& reply, std::optional<int>& kept);

// The file name proposed when exporting: "Zelvo <unit name> config.bin", with any path
// separator or control character of the unit name replaced so it stays one file name.
QString proposedExportName(const QString& unitName);

// The gateway's plant file (command 35), decoded from its Base64. A reply that does not hold
// one fails as LinkFailure::NotJson.
Result<QByteArray> exportPlantFile(ActionRun& run);
Result<QByteArray> exportPlantFile(Link& link);

// The plant file upload (command 34): the gateway's `auth_status`, 0 accepted. A reply that
// holds none fails as LinkFailure::NotJson.
Result<long long> uploadPlantFile(ActionRun& run, const QString& plantName,
                                  const QString& plantPassword, const QByteArray& fileBytes);
Result<long long> uploadPlantFile(Link& link, const QString& plantName,
                                  const QString& plantPassword, const QByteArray& fileBytes);

} // namespace zelvo::settings
