#include "RestoredValueResend.h"

void RestoredValueResend::programSent (const Values& sent) noexcept
{
    for (std::size_t i = 0; i < numParameters; ++i)
        sentByProgram[i].store (sent[i]);

    marked.store (0);
    programSentSinceBlock.store (true);
}

void RestoredValueResend::stateRestored (const Values& restored) noexcept
{
    if (! programSentSinceBlock.load())
        return;

    // Judged against what the program sent, which is what the wrapper's cache still holds: the
    // host may have set the saved values just before the restore, so the values the restore found
    // can already equal the restored ones.
    std::uint32_t differing = 0;
    for (std::size_t i = 0; i < numParameters; ++i)
        if (restored[i] != sentByProgram[i].load())
            differing |= 1u << i;

    marked.store (differing);
}

std::uint32_t RestoredValueResend::takeForBlock() noexcept
{
    // One load on the usual path; the window's end costs more only in the block after a program.
    if (! programSentSinceBlock.load (std::memory_order_relaxed))
        return 0;

    programSentSinceBlock.store (false);
    return marked.exchange (0);
}
