// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// Must run before the QApplication is made: Chromium reads its switches and the
// OpenGL sharing attribute at start. As root (CI, containers) Chromium refuses
// to start inside its sandbox, so the sandbox is turned off then and only then.
void prepareWebEngineEnvironment();

} // namespace platform
