// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigator/navigator_logging.h"

// Defines the category that the header declares, once for the program.
Q_LOGGING_CATEGORY(lcNavigator, "pathlark.navigator")
