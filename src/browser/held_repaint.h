#pragma once
// Repaints of the frame's page feedback (the status panel, the busy and idle
// pictures, the address box), drawn together with the window's next repaint.
//
// A page load reports itself one event-loop turn at a time (navigation,
// progress, status text), and while several pages load the turns follow one
// another by a few milliseconds. With web views in a window, every repaint of
// any part of it composes the whole window again, web views included: a few
// pixels of status text cost a full frame, and a burst of reports kept the
// user-interface thread composing frames instead of loading the pages. A
// widget handed here takes its new state at once (its text, its pictures);
// only its drawing waits, for the next repaint the window makes anyway (a web
// view's new frame, which loading pages bring many times a second) or at most
// a twentieth of a second. The last report is the one drawn.
class QWidget;

void repaintWithWindow(QWidget *widget);
