// Time to paint the whole editor (panel face and controls) into an image, at the smallest, the
// default and the largest panel scale. It paints in software, as JUCE does on Linux; run it with a
// display (a virtual one will do), since the editor's widgets need one.

#include "QEVKESTAAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
// Argument: the editor's width; the height keeps the panel's 1000 : 580 shape.
void EditorPaint (benchmark::State& state)
{
    const auto width = static_cast<int> (state.range (0));

    QEVKESTAAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor->setSize (width, width * 58 / 100);

    juce::Image canvas (juce::Image::RGB, editor->getWidth(), editor->getHeight(), false);

    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        editor->paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations());
}
} // namespace

BENCHMARK (EditorPaint)->Arg (800)->Arg (1000)->Arg (1500)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
