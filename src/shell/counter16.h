// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's 16-bit signed counters (the ICQ button's presses, the
// Navigator window's trips to the tray): 0 at start, and at the top an
// addition fails and the value stays where it is.
#include <QtGlobal>

#include <limits>

class Counter16 {
public:
    qint16 value() const { return value_; }
    void increment()
    {
        if (value_ < std::numeric_limits<qint16>::max())
            ++value_;
    }
    void reset() { value_ = 0; }
    // Starts the count at a value the program would take long to reach, or
    // never does (a test of what a count below zero means).
    void set(qint16 value) { value_ = value; }

private:
    qint16 value_ = 0;
};
