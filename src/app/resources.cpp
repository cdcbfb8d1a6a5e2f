// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources.h"

#include <QtGlobal>

// Registers the pathlark resources, at global scope because Q_INIT_RESOURCE cannot work inside a
// namespace.
void initPathlarkResources()
{
    Q_INIT_RESOURCE(pathlark);
}
