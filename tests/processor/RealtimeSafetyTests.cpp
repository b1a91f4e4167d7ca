// The audio thread's promise: after the first block, processing allocates nothing and takes no lock,
// with one exception: the block after a program and then a restore that changed values tells the
// host those values once more, through JUCE's parameter notifications and their locks. This program
// replaces the global allocation functions and the pthread lock entry points with counting versions;
// only calls made on the thread that is inside a counted section are counted, so JUCE's own threads
// do not disturb the figures.

#include "ProcessorTestSupport.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);
extern "C" void __libc_free (void*);

namespace
{
thread_local bool counting = false;
thread_local long allocations = 0;
thread_local long locks = 0;

void noteAllocation() noexcept
{
    if (counting)
        ++allocations;
}

void noteLock() noexcept
{
    if (counting)
        ++locks;
}

template <typename Function>
Function nextSymbol (const char* name)
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

using MutexFunction = int (*) (pthread_mutex_t*);
using RwLockFunction = int (*) (pthread_rwlock_t*);

// What one section did on this thread.
struct Counts
{
    long allocations;
    long locks;
};

template <typename Work>
Counts countDuring (Work&& work)
{
    allocations = 0;
    locks = 0;
    counting = true;
    work();
    counting = false;
    return { allocations, locks };
}
} // namespace

extern "C"
{
void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size)
{
    noteAllocation();
    return __libc_realloc (pointer, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** pointer, size_t alignment, size_t size)
{
    noteAllocation();
    *pointer = __libc_memalign (alignment, size);
    return *pointer != nullptr || size == 0 ? 0 : ENOMEM;
}

void free (void* pointer)
{
    __libc_free (pointer);
}

int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    static const auto next = nextSymbol<MutexFunction> ("pthread_mutex_lock");
    noteLock();
    return next (mutex);
}

int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    static const auto next = nextSymbol<MutexFunction> ("pthread_mutex_trylock");
    noteLock();
    return next (mutex);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
{
    static const auto next = nextSymbol<RwLockFunction> ("pthread_rwlock_rdlock");
    noteLock();
    return next (lock);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
{
    static const auto next = nextSymbol<RwLockFunction> ("pthread_rwlock_wrlock");
    noteLock();
    return next (lock);
}
}

void* operator new (size_t size)
{
    noteAllocation();
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t size)
{
    return operator new (size);
}

void operator delete (void* pointer) noexcept
{
    __libc_free (pointer);
}

void operator delete[] (void* pointer) noexcept
{
    __libc_free (pointer);
}

void operator delete (void* pointer, size_t) noexcept
{
    __libc_free (pointer);
}

void operator delete[] (void* pointer, size_t) noexcept
{
    __libc_free (pointer);
}

namespace
{
std::mutex probeMutex;
void* volatile probeSink = nullptr;
} // namespace

// Without this the tests below could pass because nothing is counted at all.
TEST (RealtimeSafety, CountersSeeAllocationsAndLocks)
{
    const auto counts = countDuring (
        []
        {
            probeSink = new std::vector<int> (16);
            delete static_cast<std::vector<int>*> (probeSink);
            probeSink = std::malloc (32);
            std::free (probeSink);
            const std::lock_guard<std::mutex> lock (probeMutex);
            const juce::CriticalSection section;
            const juce::ScopedLock scopedLock (section);
        });

    EXPECT_GE (counts.allocations, 3);
    EXPECT_GE (counts.locks, 2);
}

namespace
{
struct Scenario
{
    const char* description;
    int numChannels;
    int numSamples;
    bool mono;
    bool doublePrecision;
    bool forceBypass;
    // Run on the "message thread" before each counted block: the changes a host or editor makes.
    // Returns true when they were a program and then a restore that changed values, which allows the
    // block that follows to notify the host.
    bool (*between) (QEVKESTAAudioProcessor&, int block);
};

bool noChange (QEVKESTAAudioProcessor&, int)
{
    return false;
}

bool moveEveryParameter (QEVKESTAAudioProcessor& processor, int block)
{
    setPlainValue (processor, "drive", static_cast<float> ((block * 37) % 101));
    setPlainValue (processor, "core", static_cast<float> (block % 3));
    setPlainValue (processor, "mix", static_cast<float> ((block * 53) % 101));
    setPlainValue (processor, "bypass", static_cast<float> ((block / 3) % 2));
    return false;
}

void restore (QEVKESTAAudioProcessor& processor, const juce::MemoryBlock& chunk)
{
    processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
}

// The state just saved, so the restore changes nothing that the program sent.
bool chooseProgramsAndRestoreState (QEVKESTAAudioProcessor& processor, int block)
{
    processor.setCurrentProgram (block % 8);
    if (block % 4 == 0)
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        restore (processor, chunk);
    }
    return false;
}

// Two saved states whose values no program has, each unlike the other.
const juce::MemoryBlock& savedState (int which)
{
    static const juce::MemoryBlock states[] = {
        chunkAroundText ("<QEVKESTA_STATE program=\"3\"><PARAM id=\"drive\" value=\"30\"/>"
                         "<PARAM id=\"mix\" value=\"60\"/></QEVKESTA_STATE>"),
        chunkAroundText ("<QEVKESTA_STATE program=\"7\"><PARAM id=\"core\" value=\"1\"/>"
                         "<PARAM id=\"bypass\" value=\"1\"/></QEVKESTA_STATE>"),
    };
    return states[which % 2];
}

// As a host opening a session: a program, then a saved state that differs from it.
bool chooseProgramThenRestoreChangedState (QEVKESTAAudioProcessor& processor, int block)
{
    if (block % 4 != 1)
        return false;

    processor.setCurrentProgram (block % 8);
    restore (processor, savedState (block / 4));
    return true;
}

bool restoreChangedStateWithoutProgram (QEVKESTAAudioProcessor& processor, int block)
{
    if (block % 2 == 1)
        restore (processor, savedState (block / 2));
    return false;
}

// What the counted blocks did: the blocks allowed to notify the host apart from all the others.
struct BlockCounts
{
    Counts ordinary { 0, 0 };
    Counts notifying { 0, 0 };
    int notifyingBlocks = 0;
};

template <typename SampleType>
BlockCounts runCountedBlocks (QEVKESTAAudioProcessor& processor, const Scenario& scenario)
{
    juce::AudioBuffer<SampleType> buffer (scenario.numChannels, scenario.numSamples);
    juce::MidiBuffer midi;

    auto fill = [&buffer] (int block)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, static_cast<SampleType> (0.7 * std::sin (0.01 * (block * 512 + i))));
    };
    auto process = [&]
    {
        if (scenario.forceBypass)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);
    };

    fill (0);
    process(); // the first block may settle whatever the framework sets up lazily

    BlockCounts total;
    for (int block = 1; block <= 40; ++block)
    {
        const bool mayNotify = scenario.between (processor, block);
        fill (block);
        const auto counts = countDuring (process);
        auto& sum = mayNotify ? total.notifying : total.ordinary;
        sum.allocations += counts.allocations;
        sum.locks += counts.locks;
        total.notifyingBlocks += mayNotify ? 1 : 0;
    }
    return total;
}
} // namespace

TEST (RealtimeSafety, BlocksAfterTheFirstAllocateNothingAndTakeNoLock)
{
    const Scenario scenarios[] = {
        { "stereo, 32-bit", 2, 512, false, false, false, noChange },
        { "stereo, 64-bit", 2, 512, false, true, false, noChange },
        { "mono with an extra channel", 2, 256, true, false, false, noChange },
        { "forced bypass", 2, 128, false, true, true, noChange },
        { "parameters moving between blocks", 2, 300, false, false, false, moveEveryParameter },
        { "programs and state restores between blocks", 2, 64, false, true, false, chooseProgramsAndRestoreState },
        { "a program, then a restore that changes values", 2, 64, false, false, false,
          chooseProgramThenRestoreChangedState },
        { "restores that change values without a program", 2, 64, false, false, false,
          restoreChangedStateWithoutProgram },
        { "zero-sample blocks", 2, 0, false, false, false, moveEveryParameter },
        { "more channels than inputs", 6, 100, false, false, false, noChange },
    };

    for (const auto& scenario : scenarios)
    {
        QEVKESTAAudioProcessor processor;
        if (scenario.mono)
        {
            const auto mono = juce::AudioChannelSet::mono();
            ASSERT_TRUE (processor.setBusesLayout (makeLayout (mono, mono)));
        }
        processor.prepareToPlay (44100.0, 512);

        const auto counts = scenario.doublePrecision ? runCountedBlocks<double> (processor, scenario)
                                                     : runCountedBlocks<float> (processor, scenario);

        EXPECT_EQ (counts.ordinary.allocations, 0) << scenario.description;
        EXPECT_EQ (counts.ordinary.locks, 0) << scenario.description;

        // The allowed blocks still allocate nothing, and they do take the notifications' locks:
        // the scenario reaches the exception, so the clean blocks around it mean something.
        EXPECT_EQ (counts.notifying.allocations, 0) << scenario.description;
        EXPECT_EQ (counts.notifying.locks > 0, counts.notifyingBlocks > 0) << scenario.description;
    }
}

TEST (RealtimeSafety, ResetAndPreparationAllocateNothingAndTakeNoLock)
{
    QEVKESTAAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    const auto counts = countDuring (
        [&processor]
        {
            processor.reset();
            processor.prepareToPlay (96000.0, 512);
            processor.reset();
        });

    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.locks, 0);
}
