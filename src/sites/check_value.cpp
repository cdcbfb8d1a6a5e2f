// SPDX-License-Identifier: GPL-3.0-or-later
#include "sites/check_value.h"

#include "shell/settings_store.h"

#include <QCheckBox>

namespace sites {

int checkValue(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    case Qt::Unchecked:
        break;
    }
    return 0;
}

bool setCheckValue(QCheckBox *box, int value)
{
    switch (value) {
    case 0:
        box->setCheckState(Qt::Unchecked);
        return true;
    case 1:
        box->setCheckState(Qt::Checked);
        return true;
    case 2:
        // A greyed box is only ever set from the store; clicking it moves it
        // through the three states until the user leaves it on or off.
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
        return true;
    default:
        return false;
    }
}

bool loadCheckValue(QCheckBox *box, const QString &storedText)
{
    return setCheckValue(box, settings::wholeNumberValue(storedText).value_or(0));
}

} // namespace sites
