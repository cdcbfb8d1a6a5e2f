// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stores report failures in the program's one outcome type; nothing in
// store/ or db/ throws.
#include "platform/status.h"

namespace db {
using platform::Result;
using platform::Status;
} // namespace db
