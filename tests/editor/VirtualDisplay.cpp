/*
 * Opens an X connection of its own, asks the server for each window-manager atom by name so the
 * server creates it, and keeps that connection until destruction. With no display the object holds
 * nothing.
 */
#include "VirtualDisplay.h"

#include <X11/Xlib.h>

WindowManagerAtoms::WindowManagerAtoms()
{
    auto* connection = XOpenDisplay (nullptr);

    if (connection == nullptr)
        return;

    const char* names[] = { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_STATE", "WM_CHANGE_STATE",
                            "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL" };

    for (const auto* name : names)
        XInternAtom (connection, name, False);

    // Flushes the intern requests and waits for the server before the connection is kept.
    XSync (connection, False);
    display = connection;
}

WindowManagerAtoms::~WindowManagerAtoms()
{
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}
