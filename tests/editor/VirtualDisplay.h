#pragma once

// A virtual display has no window manager, so the atoms that one would create (WM_PROTOCOLS and
// friends) do not exist. JUCE 7 assumes they do when it puts a window on the screen, and outside a
// standalone application it installs no handler for the X error that follows. This connection
// creates them before JUCE opens the display, and stays open while the tests run: an X server
// forgets its atoms when its last client leaves.
class WindowManagerAtoms
{
public:
    WindowManagerAtoms();
    ~WindowManagerAtoms();

private:
    void* display = nullptr;
};
