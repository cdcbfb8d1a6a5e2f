#pragma once
// One step of a handler that guards each step by itself: whatever goes wrong
// inside is dropped and the handler goes on with its next step. No exception
// ever leaves a Qt slot or event handler through here. True when the step ran
// to its end.
#include <exception>

template <class Step>
bool guarded(Step &&step) noexcept
{
    try {
        step();
        return true;
    } catch (const std::exception &) {
    } catch (...) {
    }
    return false;
}
