// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logging category of the tools layer: what a guarded step there swallows is
// reported under it.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTools)
