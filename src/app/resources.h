// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures and icons are compiled into the core library; a static library's
// resources must be registered by hand before the first window is made.
void initPathlarkResources();
