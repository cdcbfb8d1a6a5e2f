// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/tools_logging.h"

// Defines lcTools once for every source file that includes the header.
Q_LOGGING_CATEGORY(lcTools, "pathlark.tools")
