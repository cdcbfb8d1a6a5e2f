#pragma once
// One step of a handler that guards each step by itself: whatever goes wrong
// inside is dropped and the handler goes on with its next step, so no
// exception ever leaves a Qt slot.
#include <exception>

namespace personal {

template <class Step>
void guardedStep(Step &&step) noexcept
{
    try {
        step();
    } catch (const std::exception &) {
    } catch (...) {
    }
}

} // namespace personal
