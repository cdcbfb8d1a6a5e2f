// SPDX-License-Identifier: GPL-3.0-or-later
// Click to drawn, timed from outside the program as the X server sees it:
// for each run it waits for a quiet spell (the program puts text back into
// the search box soon after it was cleared), clicks the Clear button with
// XTest and reads the box's pixels with XGetImage until they change. The button is held down HOLD_MS (a quick
// tap of a touchpad is a few milliseconds, a mouse click tens), and the time
// runs from its release, when the button acts. Prints each run's
// milliseconds, one a line.
//
//   x_click_probe RUNS HOLD_MS CLEAR_X CLEAR_Y BOX_X BOX_Y BOX_WIDTH BOX_HEIGHT [SETTLE_MS]
//
// Given SETTLE_MS, the box is watched on after its first change, for a
// drawing that comes in steps (a list filled in batches): the time runs to
// its last change, the one after which it stayed as it was for SETTLE_MS.
//
// The XTest calls are the extension's own C entry points (libXtst).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

extern "C" {
int XTestFakeButtonEvent(Display *display, unsigned int button, int isPress, unsigned long delay);
int XTestFakeMotionEvent(Display *display, int screen, int x, int y, unsigned long delay);
int XTestFakeKeyEvent(Display *display, unsigned int keycode, int isPress, unsigned long delay);
}

namespace {

constexpr int kQuietMs = 800;
constexpr double kGiveUpMs = 2000;
constexpr double kSettledGiveUpMs = 60000;

std::vector<char> pixels(Display *display, int x, int y, int width, int height)
{
    XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height), AllPlanes,
                              ZPixmap);
    if (!image)
        return {};
    std::vector<char> bytes(image->data, image->data + std::size_t(image->bytes_per_line) * std::size_t(height));
    XDestroyImage(image);
    return bytes;
}

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 9 && argc != 10) {
        std::fprintf(stderr,
                     "usage: x_click_probe RUNS HOLD_MS CLEAR_X CLEAR_Y BOX_X BOX_Y BOX_WIDTH BOX_HEIGHT [SETTLE_MS]\n");
        return 2;
    }
    const double settle = argc == 10 ? std::atof(argv[9]) : 0;
    const double giveUp = settle > 0 ? kSettledGiveUpMs : kGiveUpMs;
    int v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = std::atoi(argv[i + 1]);
    const int runs = v[0], hold = v[1], clearX = v[2], clearY = v[3], boxX = v[4], boxY = v[5], boxW = v[6],
              boxH = v[7];
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_click_probe: no X display\n");
        return 1;
    }
    // On the button before the first click, so its hover look is drawn already.
    XTestFakeMotionEvent(display, -1, clearX, clearY, 0);
    XSync(display, False);
    for (int run = 0; run < runs; ++run) {
        pause(kQuietMs);
        // Held, the box is read as the press left it (the press takes the
        // focus from it).
        std::vector<char> before = pixels(display, boxX, boxY, boxW, boxH);
        XTestFakeButtonEvent(display, 1, True, 0);
        XFlush(display);
        if (hold > 0) {
            pause(hold);
            before = pixels(display, boxX, boxY, boxW, boxH);
        }
        const auto start = std::chrono::steady_clock::now();
        XTestFakeButtonEvent(display, 1, False, 0);
        XFlush(display);
        double ms = -1;
        for (;;) {
            const double elapsed =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::vector<char> now = pixels(display, boxX, boxY, boxW, boxH);
            if (now != before) {
                ms = elapsed;
                if (settle <= 0)
                    break;
                before = std::move(now);
            } else if (ms >= 0 && elapsed - ms >= settle) {
                break;
            }
            if (elapsed > giveUp) {
                ms = -1;
                break;
            }
        }
        std::printf("%.2f\n", ms);
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
