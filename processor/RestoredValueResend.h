#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// Which restored parameter values the host must be told once more, and when.
//
// A host may choose a program and then restore a saved state before any block runs (Ardour does,
// when it opens a session). JUCE's VST3 wrapper keeps a program's values, sent off its message
// thread, in a per-parameter cache that the next block hands to the host as output changes; it
// drops the notifications of a restore and leaves that cache as it was. The host would then take
// the program's values over the restored ones. So a restore that follows a program with no block
// in between marks every parameter whose restored value differs from what the program sent, and
// the next block sends those values once more, which overwrites them in the cache.
//
// Plain data shared by the threads: the program and restore side (whatever thread the host uses)
// and the audio thread. Only atomics; nothing is allocated.
class RestoredValueResend
{
public:
    static constexpr std::size_t numParameters = 4;
    using Values = std::array<float, numParameters>; // normalised, in parameter index order

    // A program has just sent these values to the host. Opens the window until the next block and
    // cancels what an earlier restore marked: the program's values win.
    void programSent (const Values& sent) noexcept;

    // A state restore has left the parameters at these values. Inside the window, marks those that
    // differ from the program's; outside it, marks nothing.
    void stateRestored (const Values& restored) noexcept;

    // At the start of every block, on the audio thread: closes the window and returns the
    // parameters to send again in this block, one bit per parameter index (0 almost always).
    std::uint32_t takeForBlock() noexcept;

private:
    std::array<std::atomic<float>, numParameters> sentByProgram {};
    std::atomic<bool> programSentSinceBlock { false };
    std::atomic<std::uint32_t> marked { 0 };
};
