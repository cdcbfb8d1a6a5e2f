// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logging category of the Navigator layer: the object container, the
// Navigator window, the window switcher and tray mode.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcNavigator)
