#pragma once
// Hooks the personal details (the editor and the Personal menu) and the
// Intranet program launchers into the main frame.
class MainFrame;
class PersonalDetails;
class ProgramLaunchers;

// Makes both subsystems as children of the frame and connects the menu items
// they answer. Called once, after the frame is built and before its load.
void attachPersonalAndTools(MainFrame &frame);

// What attachPersonalAndTools made for this frame; null before it ran.
PersonalDetails *personalDetailsOf(const MainFrame &frame);
ProgramLaunchers *programLaunchersOf(const MainFrame &frame);
