// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Help menu's "&Help": the maker's help page in the frame's HelpQFW window.
class MainFrame;

class HelpCommand {
public:
    explicit HelpCommand(MainFrame &frame);

    void helpqf_Click();

private:
    MainFrame &frame_;
};
