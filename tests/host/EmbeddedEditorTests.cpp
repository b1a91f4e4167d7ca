// The built QEV-KESTA.vst3 in a host's window, used with mouse and keyboard as a user uses it: JUCE's
// VST3 hosting embeds the plug-in's editor in a top-level window, a window manager manages that
// window, and xdotool clicks and types through the X server. The window manager is what this needs:
// its click-to-focus gives X focus to the host's window before the plug-in sees the click, which a
// display without one never does.
// Run it with private_display.sh --window-manager.

#include "DesignSpace.h"
#include "HostedPlugin.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

// After every other header: Xlib defines macros (None, Bool, Status) that clash with their names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cmath>
#include <memory>

namespace
{
// The window that a property of type WINDOW names, or None. An error (a window that no longer
// exists) is caught, not fatal.
Window windowProperty (Display* display, Window window, Atom property)
{
    static bool failed = false;
    failed = false;
    const auto previousHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) { failed = true; return 0; });

    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    Window named = None;

    if (XGetWindowProperty (display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining,
                            &data) == Success && data != nullptr)
    {
        if (count == 1)
            named = *reinterpret_cast<Window*> (data);

        XFree (data);
    }

    XSync (display, False);
    XSetErrorHandler (previousHandler);
    return failed ? None : named;
}

// Whether a window manager runs on the display: the root window names the manager's check window,
// and that window, which lives as long as the manager, names itself.
bool windowManagerRuns()
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    const auto check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False);
    const auto named = windowProperty (display, DefaultRootWindow (display), check);
    const bool runs = named != None && windowProperty (display, named, check) == named;

    XCloseDisplay (display);
    return runs;
}

// Runs the host's messages, and with them the plug-in's X events and timers, for a while.
void runMessagesFor (int milliseconds)
{
    runMessagesUntil ([] { return false; }, milliseconds);
}

// Points of the panel in its design space; the editor opens at 1000 x 580, one pixel per unit.
juce::Point<int> knobCentre (const qev::ControlArea& area)
{
    return area.imageCentre().roundToInt();
}

// The value box lies 12 to 14 units below the control's square: this point is inside it for all three.
juce::Point<int> valueBoxCentre (const qev::ControlArea& area)
{
    return { area.x + area.width / 2, area.y + area.width + 12 + qev::valueBoxHeight / 2 };
}

class EmbeddedEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (windowManagerRuns()) << "no window manager manages the display: run this test with "
                                             "private_display.sh --window-manager";

        const auto description = hosted::describe (QEV_VST3_BUNDLE);
        ASSERT_NE (description, nullptr) << "not one plug-in in " << QEV_VST3_BUNDLE;
        juce::VST3PluginFormat format;
        juce::String error;
        plugin = format.createInstanceFromDescription (*description, 48000.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;

        editor.reset (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        window = std::make_unique<juce::DocumentWindow> ("QEV-KESTA", juce::Colours::black, juce::DocumentWindow::closeButton);
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (editor.get(), true);
        window->setVisible (true);

        ASSERT_TRUE (runMessagesUntil ([this] { return editor->isShowing(); }));
        ASSERT_EQ (editor->getWidth(), qev::designWidth);
        ASSERT_EQ (editor->getHeight(), qev::designHeight);
        // The plug-in maps its own window into the host's and paints.
        runMessagesFor (1000);
    }

    void TearDown() override
    {
        window.reset();
        editor.reset(); // before the plug-in that made it
        plugin.reset();
    }

    float value (const char* hostId) const
    {
        auto* p = hosted::parameter (*plugin, hostId);
        return p != nullptr ? p->getValue() : -1.0f;
    }

    // Runs xdotool with the arguments while the host's messages run, and then a little longer, so
    // that the plug-in has handled what xdotool sent before the next step.
    void xdotool (juce::StringArray arguments)
    {
        arguments.insert (0, "xdotool");
        juce::ChildProcess process;
        ASSERT_TRUE (process.start (arguments)) << "xdotool not found (Debian package xdotool)";
        ASSERT_TRUE (runMessagesUntil ([&process] { return ! process.isRunning(); }));
        EXPECT_EQ (process.getExitCode(), 0u) << process.readAllProcessOutput();
        runMessagesFor (300);
    }

    void click (juce::Point<int> onPanel)
    {
        // In the coordinates of the host's top-level window, whose native title bar lies outside it.
        const auto inWindow = window->getLocalPoint (editor.get(), onPanel);
        const auto windowId = juce::String (static_cast<juce::uint64> (reinterpret_cast<juce::pointer_sized_uint> (
            window->getPeer()->getNativeHandle())));
        xdotool ({ "mousemove", "--window", windowId, juce::String (inWindow.x), juce::String (inWindow.y), "click", "1" });
    }

    void type (const char* text) { xdotool ({ "type", "--delay", "60", text }); }
    void key (const char* name) { xdotool ({ "key", name }); }

    bool reaches (const char* hostId, float expected)
    {
        return runMessagesUntil ([&] { return std::abs (value (hostId) - expected) < 1.0e-4f; });
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::DocumentWindow> window;
};

TEST_F (EmbeddedEditor, EachClickedControlTakesTheKeysTypedAfterIt)
{
    ASSERT_FLOAT_EQ (value (hosted::driveId), 0.25f);
    ASSERT_FLOAT_EQ (value (hosted::coreId), 0.0f);
    ASSERT_FLOAT_EQ (value (hosted::mixId), 1.0f);

    // Right moves the core from Nickel to Alloy, the middle of its three choices.
    click (knobCentre (qev::coreArea));
    key ("Right");
    EXPECT_TRUE (reaches (hosted::coreId, 0.5f)) << "core is " << value (hosted::coreId);

    struct Entry
    {
        const char* typedInto;
        qev::ControlArea control;
        const char* typed;
        const char* hostId;
        float expected; // normalised: the percentage over 100
    };

    const Entry entries[] = {
        { "drive", qev::driveArea, "33", hosted::driveId, 0.33f },
        { "mix", qev::mixArea, "50", hosted::mixId, 0.5f },
        { "drive, a second time", qev::driveArea, "44", hosted::driveId, 0.44f },
    };

    for (const auto& entry : entries)
    {
        SCOPED_TRACE (entry.typedInto);
        click (valueBoxCentre (entry.control));
        type (entry.typed);
        key ("Return");
        EXPECT_TRUE (reaches (entry.hostId, entry.expected)) << entry.typedInto << " is " << value (entry.hostId);
    }

    // Nothing typed went to the control that had focus before.
    EXPECT_FLOAT_EQ (value (hosted::coreId), 0.5f);
}
} // namespace
