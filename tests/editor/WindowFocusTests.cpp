// The editor in a real window of the virtual display, whose X input focus goes away and comes back
// as it does when the user clicks into the editor inside a host's window: the window manager first
// gives focus to the host's top-level window, then the click takes it back for the editor and gives
// it to the control under the mouse before the window's FocusIn event arrives. Keys are typed
// through the X server, so they reach the editor after that event, as the user's keys do.

#include "EditorTestSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <functional>
#include <initializer_list>

namespace
{
// A second client of the display: its own window takes X focus from the editor's, and it types.
class OtherXClient
{
public:
    OtherXClient() : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;

        // Without a window manager a mapped window is viewable at once, so it can take focus.
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 40, 40, 0, 0, 0);
        XMapWindow (display, window);
        XSync (display, False);
    }

    ~OtherXClient()
    {
        if (display == nullptr)
            return;

        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    bool isConnected() const { return display != nullptr; }

    void takeFocus()
    {
        XSetInputFocus (display, window, RevertToParent, CurrentTime);
        XSync (display, False);
    }

    // Sends the peer's window an event of no meaning. JUCE reads X events when its connection has
    // data to read, but an event that one of its own requests read along with the reply waits in
    // Xlib's queue until the next one arrives.
    void wake (juce::ComponentPeer& peer)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = reinterpret_cast<Window> (peer.getNativeHandle());
        event.xclient.message_type = XInternAtom (display, "QEV_WAKE", False);
        event.xclient.format = 32;
        XSendEvent (display, event.xclient.window, False, NoEventMask, &event);
        XSync (display, False);
    }

    // Presses and releases each key, as a keyboard does, into whichever window has focus.
    void type (std::initializer_list<KeySym> keys)
    {
        for (const auto key : keys)
        {
            const auto code = XKeysymToKeycode (display, key);
            XTestFakeKeyEvent (display, code, True, CurrentTime);
            XTestFakeKeyEvent (display, code, False, CurrentTime);
        }

        XSync (display, False);
    }

private:
    Display* display = nullptr;
    Window window = 0;
};

class WindowFocusTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE (other.isConnected());
        editor->addToDesktop (0);
        editor->setVisible (true);

        // The window takes X focus, and its FocusIn event gives the editor keyboard focus.
        editor->getPeer()->grabFocus();
        ASSERT_TRUE (runMessagesUntil ([this] { return editor->hasKeyboardFocus (true); }))
            << "the window never got X focus";
    }

    // Runs JUCE's messages, the X events among them, until the condition holds; false when it
    // still does not after a few seconds.
    bool runMessagesUntil (const std::function<bool()>& condition)
    {
        return ::runMessagesUntil (condition, 5000, [this] { other.wake (*editor->getPeer()); });
    }

    // The control had focus, then the window lost X focus to another window.
    void focusThenLoseWindowFocus (juce::Component& control)
    {
        control.grabKeyboardFocus();
        ASSERT_TRUE (control.hasKeyboardFocus (false));

        other.takeFocus();
        ASSERT_TRUE (runMessagesUntil ([this] { return ! editor->hasKeyboardFocus (true); }))
            << "the window kept keyboard focus after losing X focus";
    }

    OtherXClient other;
};

TEST_F (WindowFocusTest, ValueBoxOpenedWhileTheWindowRegainsFocusKeepsTheTypedValue)
{
    focusThenLoseWindowFocus (slider ("core"));

    // A click on the drive's value box opens its editor, which takes focus and X focus with it.
    auto& valueBox = valueBoxOf (slider ("drive"));
    valueBox.showEditor();
    auto* field = valueBox.getCurrentTextEditor();
    ASSERT_NE (field, nullptr);

    other.type ({ XK_3, XK_3 });
    EXPECT_TRUE (runMessagesUntil ([field] { return field->getText() == "33"; }))
        << "the value box shows \"" << field->getText() << "\"";
    EXPECT_TRUE (field->hasKeyboardFocus (false)) << "focus went back to the control focused before";

    other.type ({ XK_Return });
    EXPECT_TRUE (runMessagesUntil ([this] { return plainValue ("drive") == 33.0f; }))
        << "drive is " << plainValue ("drive");
    EXPECT_EQ (valueBox.getCurrentTextEditor(), nullptr);
    EXPECT_EQ (plainValue ("core"), 0.0f);
}

// A control clicked while the window is without focus takes the keys that follow.
struct ClickedControlCase
{
    const char* name;
    const char* focusedBefore;
    const char* clicked;
    KeySym key;
    const char* changedParameter;
    float changedValue;
};

class ClickedControlTest : public WindowFocusTest, public ::testing::WithParamInterface<ClickedControlCase>
{
};

TEST_P (ClickedControlTest, TakesTheKeysTypedAfterTheWindowRegainsFocus)
{
    const auto& c = GetParam();
    auto& clicked = *findComponentById (*editor, c.clicked);
    focusThenLoseWindowFocus (*findComponentById (*editor, c.focusedBefore));

    clicked.grabKeyboardFocus(); // as the mouse-down on it does
    other.type ({ c.key });

    EXPECT_TRUE (runMessagesUntil ([&] { return plainValue (c.changedParameter) == c.changedValue; }))
        << c.changedParameter << " is " << plainValue (c.changedParameter);
    EXPECT_TRUE (clicked.hasKeyboardFocus (false)) << "focus went back to " << c.focusedBefore;
}

INSTANTIATE_TEST_SUITE_P (
    Controls, ClickedControlTest,
    ::testing::Values (
        // Right moves the core from Nickel to Alloy; on the mix knob at 100 % it would do nothing.
        ClickedControlCase { "ArrowKeyOnTheCoreKnob", "mix", "core", XK_Right, "core", 1.0f },
        // Down picks the second program, whose drive is 38 %.
        ClickedControlCase { "ArrowKeyOnThePresetBox", "core", "presets", XK_Down, "drive", 38.0f },
        // Return clicks the bypass button.
        ClickedControlCase { "ReturnOnTheBypassButton", "core", "bypass", XK_Return, "bypass", 1.0f }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
