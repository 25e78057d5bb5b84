#pragma once
// Small pieces every page uses: reading members of gateway records and building widgets
// in the named looks.
#include "zelvo/link/link.h"
#include "zelvo/link/record.h"
#include "zelvo/settings/values.h"

#include <QString>
#include <optional>
#include <string>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zelvo::wizard {

using zelvo::recordOf;
using zelvo::textOf;
using settings::flagMember;
using settings::integerMember;
// The reply parsed as JSON; nullopt for no reply or text that is not JSON.
std::optional<ojson> parseJson(const Reply& reply);

// A grid in `frame` (in a fresh inner widget when the frame has a layout already).
QGridLayout* gridOf(QWidget* frame);
QFrame* separator(QWidget* parent);
// A button that never takes the keyboard focus.
QPushButton* button(const QString& text, QWidget* parent);
QLabel* fieldLabel(const QString& text, QWidget* parent, int widthChars = 0);
QLineEdit* entry(QWidget* parent, bool masked = false);

} // namespace zelvo::wizard
