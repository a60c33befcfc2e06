/*
 * Times a round of selecting, hovering and clearing on 10,000 and on 100,000 elements, and reports
 * the ratio. Work that grows linearly gives about 10 and quadratic work about 100, so the limit of
 * 20 tells them apart.
 */
#include "support/HighlightHost.h"
#include "support/Ratio.h"

namespace {

/// Selects all elements, hovers over each in turn, and clears them, with the events that this queues.
double secondsToSelectHoverAndClear(int count)
{
    support::HighlightHost host;
    host.addStyle("default", "void VeltrixhightLightFragmentFunc(inout vec4 color) { color.g = 0.0; }");
    IHighLightManager::NodeList elements;
    for (int i = 0; i < count; ++i)
        elements.push_back(host.createElement());

    // The host and its elements are made beforehand, so their creation is not timed.
    return bench::secondsPerCall("highlight/" + std::to_string(count), [&] {
        host.manager.HighLight(elements, true, L"default");
        for (const auto& element : elements) {
            host.manager.ClearHit();
            host.manager.HighLightHit({element}, L"default");
            // Runs within the loop, so the events of each hover are timed with it.
            host.RunPreFrameEvents();
        }
        host.manager.HighLightHit(elements, L"default");
        host.manager.ClearHit();
        host.manager.ClearHighLight();
        host.RunPreFrameEvents();
    });
}

} // namespace

int main()
{
    const double few = secondsToSelectHoverAndClear(10'000);
    const double many = secondsToSelectHoverAndClear(100'000);
    bench::reportAtMost("highlight_100k_over_10k_elements", many / few, 20.0);
}
