// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the frame, a window full of web views, gets drawn.
//
// With web views in a window, every repaint of any part of it composes the
// whole window again, web views included. Nothing else holds that back:
// without a graphics card (software OpenGL, a virtual display) a frame is
// composed as soon as it is asked for, and the screen shows only some of
// them. While several pages load, each view reports its new pictures on its
// own, and each page reports its progress one event-loop turn at a time, a
// few milliseconds apart; composing once for every report kept the
// user-interface thread and the renderer busy with frames nobody saw instead
// of loading the pages.
class QWidget;

// The window is composed at most once a refresh of its screen. A repaint
// asked for after a quiet spell is drawn at once; one asked for sooner waits
// for the rest of the refresh and takes along everything that changed
// meanwhile. A click or key after a quiet spell is answered as a plain
// window answers it: for a tenth of a second after it every repaint is drawn
// at once (the press, the release and what they changed would otherwise
// wait a refresh for one another).
void paceRepaints(QWidget *window);

// For the frame's page feedback (the status panel, the busy and idle
// pictures, the address box). The widget takes its new state at once (its
// text, its pictures); only its drawing waits, for the next repaint its
// window makes anyway (a web view's new frame, which loading pages bring many
// times a second) or at most a twentieth of a second. The last report is the
// one drawn.
void repaintWithWindow(QWidget *widget);
