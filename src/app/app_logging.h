// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logging categories of the application layer.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcMenus)
