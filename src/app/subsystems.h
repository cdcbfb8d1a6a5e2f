#pragma once
class MainFrame;

// Hands each subsystem the main frame before its load sequence runs; each one
// fills its start-up steps and connects its own menu items and bars.
void attachSubsystems(MainFrame &frame);
