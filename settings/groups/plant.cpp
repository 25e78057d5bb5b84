// Plant identity and cloud settings: rules, requests, status texts, plant file.
#include "settings/groups/plant.h"

#include "zelvo/link/json_read.h"
#include "zelvo/link/record.h"

#include <QCoreApplication>
#include <algorithm>
#include <climits>

namespace zelvo::settings {

namespace {

// Hands the member on with the JSON type it was received in. JSON null stands for a member the
// record lacks, or for a record that is no object.
ojson copyOf(const ojson& record, const char* key) {
    if (!record.is_object())
        return nullptr;
    const auto it = record.find(key);
    return it == record.end() ? ojson(nullptr) : *it;
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

} // namespace

// Each row ties a settings file key to a wire key and a member. checkPlant looks refusals up by
// the settings file keys, and plantWrite moves "unit_name" by its wire key, so renaming either
// here means changing it there too. The category and the serial code carry no check.
const FieldTable<PlantIdentity>& plantFields() {
    static const FieldTable<PlantIdentity> fields = {
        requiredTextField<PlantIdentity>("name", QT_TRANSLATE_NOOP("fields", "Plant Name"),
                                         "plant_name", &PlantIdentity::name, plantNameAccepted,
                                         "must be 1 to 20 bytes without # / \" or '"),
        requiredTextField<PlantIdentity>("password", QT_TRANSLATE_NOOP("fields", "Password"),
                                         "plant_password", &PlantIdentity::password),
        textField<PlantIdentity>("category", QT_TRANSLATE_NOOP("fields", "Plant Category"),
                                 "plant_cat", &PlantIdentity::category),
        requiredTextField<PlantIdentity>("device_name", QT_TRANSLATE_NOOP("fields", "Device Name"),
                                         "unit_name", &PlantIdentity::unitName),
        textField<PlantIdentity>("serial_code", QT_TRANSLATE_NOOP("fields", "Serial Code"),
                                 "plant_part_num", &PlantIdentity::serialCode),
    };
    return fields;
}

// cloudWrite names two of these wire keys to place its extra members, and keepCloud picks its rows
// by their form, so a flag added here is also kept in the record.
const FieldTable<CloudSettings>& cloudFields() {
    static const FieldTable<CloudSettings> fields = {
        flagField<CloudSettings>("default_broker", QT_TRANSLATE_NOOP("fields", "Default brocker"),
                                 "use_default_broker", &CloudSettings::useDefaultBroker),
        textField<CloudSettings>("custom_broker", QT_TRANSLATE_NOOP("fields", "Custom broker"),
                                 "custom_broker", &CloudSettings::customBroker),
        flagField<CloudSettings>("send_all_registers",
                                 QT_TRANSLATE_NOOP("fields", "Sync server data"),
                                 "mqtt_send_all_reg", &CloudSettings::sendAllRegisters),
    };
    return fields;
}

PlantIdentity plantFromRecord(const ojson& j19) {
    PlantIdentity plant;
    readRecord(plantFields(), j19, plant);
    return plant;
}

CloudSettings cloudFromRecord(const ojson& j26) {
    CloudSettings cloud;
    readRecord(cloudFields(), j26, cloud);
    return cloud;
}

bool plantNameAccepted(const QString& name) {
    // The limit counts UTF-8 bytes, not characters: ten "é" take 20 bytes and pass, eleven take 22
    // and are refused.
    if (name.isEmpty() || name.toUtf8().size() > 20)
        return false;
    for (const QChar c : name)
        if (c == u'#' || c == u'/' || c == u'"' || c == u'\'')
            return false;
    return true;
}

// The results fill PlantCheck by position, so their order must match its members: name, password,
// unitName.
PlantCheck checkPlant(const PlantIdentity& plant) {
    const QStringList refused = refusedFields(plantFields(), plant);
    return {!refused.contains(QStringLiteral("name")),
            !refused.contains(QStringLiteral("password")),
            !refused.contains(QStringLiteral("device_name"))};
}

bool plantRequiredFilled(const PlantIdentity& plant) {
    return requiredFilled(plantFields(), plant);
}

// Compares with the record as last read, so it must be asked before that record is replaced.
// Changing only the category, device name or serial code keeps the plant id.
bool makesNewPlant(const ojson& j19, const PlantIdentity& plant) {
    return plant.name != textOf(j19, "plant_name") ||
           plant.password != textOf(j19, "plant_password");
}

QByteArray plantWrite(const PlantIdentity& p, const ojson& j19) {
    // Besides the table: the plant id (empty for a new plant, which the gateway then gives one)
    // and the vendor id when the gateway has one.
    std::vector<RequestExtra> ids = {
        {"plant_id", makesNewPlant(j19, p) ? std::string() : utf8(textOf(j19, "plant_id"))}};
    // Without a vendor id the member is left out of the extras altogether, whereas "plant_id" is
    // passed even when empty.
    if (const QString vendor = textOf(j19, "vendor_id"); !vendor.isEmpty())
        ids.push_back({"vendor_id", utf8(vendor)});
    ojson plant = writeRequest(plantFields(), p, ids);
    // The gateway takes the device name last, after the ids.
    const ojson unitName = plant["unit_name"];
    // Assigning to an existing key would leave it where it stands, so it is erased and added again
    // to come last. The value is copied beforehand because erasing destroys it.
    plant.erase("unit_name");
    plant["unit_name"] = unitName;
    return wireBytes(makeCommand(20, plant));
}

// The record must have been read before this: from one that is no object, copyOf gives null for
// all four copied members.
QByteArray cloudWrite(const CloudSettings& c, const ojson& j26) {
    // Besides the table: the record's other members as received, and the reconnect notice,
    // always asked for. In the gateway's order.
    const ojson cloud =
        writeRequest(cloudFields(), c,
                     {
                         {"cloud_enabled", copyOf(j26, "cloud_enabled"), "use_default_broker"},
                         {"mqtt_send_haccp", copyOf(j26, "mqtt_send_haccp"), "mqtt_send_all_reg"},
                         {"mqtt_send_alive", copyOf(j26, "mqtt_send_alive")},
                         {"mqtt_send_first_connection", copyOf(j26, "mqtt_send_first_connection")},
                         {"mqtt_send_reconnected", true},
                     });
    return wireBytes(makeCommand(27, cloud));
}

void keepCloud(ojson& j26, const CloudSettings& c) {
    // Anything that is not an object, such as the null of a record not yet read, is replaced so
    // that the flags can be set by key.
    if (!j26.is_object())
        j26 = ojson::object();
    // The check boxes count at once; the broker's name only once written.
    for (const Field<CloudSettings>& f : cloudFields())
        if (f.form == FieldForm::Flag)
            fieldToRecord(f, f.get(c), j26);
}

// A failure comes back either with the link's own reason or as NotJson when a reply came but held
// no record. In both cases the snapshot keeps the record it had.
Result<ojson> readPlantRecord(ActionRun& run) {
    const Reply reply = run.read(fixedRequest(19));
    if (!reply)
        return noReply(reply.failure(), 19);
    auto record = recordOf(reply);
    if (!record)
        return noReply(LinkFailure::NotJson, 19);
    // The snapshot takes its copy first, since the return below moves the record out.
    run.link().snapshot().Jcmd19 = *record;
    return std::move(*record);
}

// Opens a run for this single read. Code already inside an action passes its own run instead, so
// that an earlier stop still holds.
Result<ojson> readPlantRecord(Link& link) {
    ActionRun run(link);
    return readPlantRecord(run);
}

// `s` refers to the live snapshot, and the read at the end replaces its Jcmd19, so whatever
// depends on the old plant record has to be worked out before that.
PlantSave savePlant(ActionRun& run, const PlantIdentity& plant, const CloudSettings& cloud) {
    DeviceSnapshot& s = run.link().snapshot();
    PlantSave save;
    // Both requests are built before either is sent: each is made of the records as read.
    const QByteArray cloudRequest = cloudWrite(cloud, s.Jcmd26);
    // Done ahead of the writes, so the snapshot holds the new flags even when a write then fails.
    keepCloud(s.Jcmd26, cloud);
    // Asked before the record is read again: afterwards the record would hold the new name and
    // password, and the comparison would find no change.
    save.newPlant = makesNewPlant(s.Jcmd19, plant);
    save.plantReply = run.write(plantWrite(plant, s.Jcmd19));
    save.cloudReply = run.write(cloudRequest);
    // Fetches the id the gateway gave a new plant, so that the next save can send it. If this read
    // fails, makesNewPlant goes on comparing with the old record.
    save.recordRead = readPlantRecord(run).ok();
    return save;
}

QString internetStatusPrefix(Wording wording) {
    return say(wording, "internet_status",
               QT_TRANSLATE_NOOP("internet_status", "Internet Status: "));
}

// Only code 0 carries the prefix and is not red; the other texts stand alone.
InternetStatus internetStatusFor(int code, Wording wording) {
    switch (code) {
    case 0:
        return {internetStatusPrefix(wording) +
                    say(wording, "internet_status",
                        QT_TRANSLATE_NOOP("internet_status", "Connected to Zelvo")),
                false};
    case -1:
        return {say(wording, "internet_status",
                    QT_TRANSLATE_NOOP("internet_status", "Internet Not Connected")),
                true};
    case -2:
        return {say(wording, "internet_status",
                    QT_TRANSLATE_NOOP("internet_status", "Ethernet cable not connected")),
                true};
    case -3:
        return {say(wording, "internet_status",
                    QT_TRANSLATE_NOOP("internet_status", "IP address error")),
                true};
    // Also reached with INT_MIN, which statusLineFor passes when no code was ever kept, and with
    // codes clamped by decodeStatusReply.
    default:
        return {QStringLiteral("boo"), true};
    }
}

// Clamping keeps a huge code from turning into a known one: 4294967296 cut down to 32 bits would
// be 0, the connected state, but clamped it becomes 2147483647 and matches no case.
std::optional<int> decodeStatusReply(const Reply& reply) {
    const auto code = responseCode(reply);
    if (!code)
        return std::nullopt;
    // Codes beyond an int are "any other value" all the same.
    return static_cast<int>(std::clamp<long long>(*code, INT_MIN, INT_MAX));
}

InternetStatus statusLineFor(const Reply& reply, std::optional<int>& kept) {
    if (!reply)
        return {QCoreApplication::translate("internet_status", "The gateway does not answer (%1)")
                    .arg(toText(reply.failure())),
                true};
    // `kept` is overwritten only by a code that decoded, so after a -1 an unreadable reply still
    // shows the text for -1.
    if (const auto code = decodeStatusReply(reply))
        kept = code;
    return internetStatusFor(kept.value_or(INT_MIN));
}

QString proposedExportName(const QString& unitName) {
    // Replacing one character by one keeps the length: "A/B" gives "Zelvo A_B config.bin". Tabs
    // and line breaks count as control characters.
    QString safe = unitName;
    for (QChar& c : safe)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    return QStringLiteral("Zelvo ") + safe + QStringLiteral(" config.bin");
}

Result<QByteArray> exportPlantFile(Link& link) {
    ActionRun run(link);
    return exportPlantFile(run);
}

Result<QByteArray> exportPlantFile(ActionRun& run) {
    const Reply reply = run.read(fixedRequest(35));
    if (!reply)
        return noReply(reply.failure(), 35);
    const auto record = recordOf(reply);
    const ojson file = record ? record->value("plant_file", ojson()) : ojson();
    // A missing member arrives here as null and fails this test too; taking a string from any
    // other type would throw.
    if (!file.is_string())
        return noReply(LinkFailure::NotJson, 35);
    QByteArray text = QByteArray::fromStdString(file.get<std::string>());
    // Blanks and line breaks have to go first, because the strict decoding below fails on any
    // character outside the Base64 alphabet. Without the abort flag such characters would be
    // skipped and a damaged file could pass.
    text.replace(' ', "").replace('\r', "").replace('\n', "").replace('\t', "");
    const auto decoded = QByteArray::fromBase64Encoding(
        text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return noReply(LinkFailure::NotJson, 35);
    return *decoded;
}

Result<long long> uploadPlantFile(Link& link, const QString& plantName,
                                  const QString& plantPassword, const QByteArray& fileBytes) {
    ActionRun run(link);
    return uploadPlantFile(run, plantName, plantPassword, fileBytes);
}

Result<long long> uploadPlantFile(ActionRun& run, const QString& plantName,
                                  const QString& plantPassword, const QByteArray& fileBytes) {
    ojson arg = ojson::object();
    arg["plant_name"] = utf8(plantName);
    arg["plant_password"] = utf8(plantPassword);
    // Base64 turns each 3 bytes into 4 characters, so a file of 300 bytes travels as 400.
    arg["plant_file"] = fileBytes.toBase64().toStdString();
    // Its reply is looked into: one that does not hold `auth_status` is the caller's to judge.
    const Reply reply = run.writeWithReply(wireBytes(makeCommand(34, arg)));
    if (!reply)
        return noReply(reply.failure(), 34);
    const std::optional<ojson> value = readJson(*reply).value;
    std::optional<long long> status;
    if (value && value->is_object())
        if (const auto it = value->find("arg"); it != value->end())
            status = integerMember(*it, "auth_status");
    // Only a missing status is a failure here. A status other than 0 is returned as a successful
    // result, so the caller has to compare the value as well as test for success.
    if (!status)
        return noReply(LinkFailure::NotJson, 34);
    return *status;
}

} // namespace zelvo::settings
