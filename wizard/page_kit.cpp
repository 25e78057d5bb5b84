#include "zelvo/wizard/page_kit.h"

#include "zelvo/link/json_read.h"
#include "zelvo/wizard/looks.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <climits>

namespace zelvo::wizard {

// A record member as text: strings as they are, numbers and booleans as written,
// anything else (missing, null, arrays) as empty text.
QString textOf(const ojson& record, const char* key) {
    if (!record.is_object())
        return {};
    const auto it = record.find(key);
    if (it == record.end())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    if (it->is_number() || it->is_boolean())
        return QString::fromStdString(it->dump());
    return {};
}

// A member copied as received (null when the record lacks it).
ojson copyOf(const ojson& record, const char* key) {
    if (!record.is_object())
        return nullptr;
    const auto it = record.find(key);
    return it == record.end() ? ojson(nullptr) : *it;
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

std::optional<ojson> parseJson(const Reply& reply) {
    if (!reply)
        return std::nullopt;
    return readJson(*reply).value;
}

// The `arg` object of a record reply.
std::optional<ojson> recordOf(const Reply& reply) {
    auto value = parseJson(reply);
    if (!value || !value->is_object())
        return std::nullopt;
    const auto it = value->find("arg");
    if (it == value->end() || !it->is_object())
        return std::nullopt;
    return std::move(*it);
}

QGridLayout* gridOf(QWidget* frame) {
    if (!frame->layout())
        return new QGridLayout(frame);
    auto* inner = new QWidget(frame);
    frame->layout()->addWidget(inner);
    return new QGridLayout(inner);
}

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QPushButton* button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* fieldLabel(const QString& text, QWidget* parent, int widthChars) {
    auto* label = new QLabel(text, parent);
    applyLook(label, Look::FieldLabel, widthChars);
    return label;
}

QLineEdit* entry(QWidget* parent, bool masked) {
    auto* e = new QLineEdit(parent);
    applyLook(e, Look::Standard);
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

} // namespace zelvo::wizard
