// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logging category of the page stores and their windows, which share it.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDb)
