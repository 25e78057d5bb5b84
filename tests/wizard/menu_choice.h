#pragma once
// Menus in tests: an entry chosen as the installer chooses it, and the choice read back.
#include "wizard/kit/page_kit.h"

#include <QComboBox>
#include <QString>

namespace zelvo::wizard::menutest {

// Picks the entry whose English text is `text` ("" or an unknown text: none); the menu's
// reaction runs when the choice changes.
inline void choose(QComboBox* menu, const QString& text) {
    menu->setCurrentIndex(entryPosition(menu, text));
}

// The chosen entry's English text ("" when none; a value the menu does not offer as shown).
inline QString choice(const QComboBox* menu) {
    return chosenEntry(menu);
}

} // namespace zelvo::wizard::menutest
