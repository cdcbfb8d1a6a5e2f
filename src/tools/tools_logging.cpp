/*
 * Defines the logging category that the tools layer's guarded steps name.
 */
#include "tools/tools_logging.h"

Q_LOGGING_CATEGORY(lcTools, "pathlark.tools")
