// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app_logging.h"

// Defines the categories once; logging rules select them by the quoted names.
Q_LOGGING_CATEGORY(lcApp, "pathlark.app")
Q_LOGGING_CATEGORY(lcMenus, "pathlark.menus")
