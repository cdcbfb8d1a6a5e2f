// SPDX-License-Identifier: GPL-3.0-or-later
// A shell source that calls into app, the layer above it, having reached
// app's header by a relative path. The include scan refuses that spelling
// (layers.include_refused_relative); this probe is about the call. Linked
// with the layers shell declares it must not link (layers.call_refused);
// linked with app as well it must (layers.call_links_with_app), so the
// refusal is the direction's and not a fault of the probe.
#include "../app/window_placement.h"

void placeFromShell()
{
    WindowPlacement::place(nullptr);
}
