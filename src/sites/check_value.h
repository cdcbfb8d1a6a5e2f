// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// On/off values as the settings keep them for a check box: "0" off, "1" on,
// "2" greyed. The start-up pages and the additional sites store their check
// boxes this way and read them back through the same conversion.
#include <QString>

class QCheckBox;

namespace sites {

// The value a check box shows: 0, 1 or 2.
int checkValue(const QCheckBox *box);

// Sets a check box to 0, 1 or 2; any other value is refused and the box
// keeps what it shows (false).
[[nodiscard]] bool setCheckValue(QCheckBox *box, int value);

// Puts a stored on/off text into a check box. A text that is no number counts
// as 0; a number a check box cannot hold leaves the box as it was (false).
[[nodiscard]] bool loadCheckValue(QCheckBox *box, const QString &storedText);

} // namespace sites
