// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One step of a handler that guards each step by itself: whatever goes wrong
// inside is logged under the subsystem's category, with the step's name, and
// the handler goes on with its next step. No exception ever leaves a Qt slot
// or event handler through here. True when the step ran to its end; what
// went wrong is logged here already, so a caller with nothing to undo may
// leave the result unread (it is not [[nodiscard]] for that reason).
//
// Failures a caller must decide on are values (platform::Status and Result,
// status.h); this is only the barrier around steps that could still throw: a
// callback someone else supplied, a handler wired to a menu item.
#include <QAnyStringView>
#include <QLoggingCategory>

#include <exception>

// A category as Q_DECLARE_LOGGING_CATEGORY declares it.
using LoggingCategory = const QLoggingCategory &(*)();

template <class Step>
bool guarded(LoggingCategory category, QAnyStringView step, Step &&run) noexcept
{
    try {
        run();
        return true;
    } catch (const std::exception &error) {
        qCWarning(category).noquote() << step.toString() << "failed:" << error.what();
    } catch (...) {
        qCWarning(category).noquote() << step.toString() << "failed";
    }
    return false;
}
