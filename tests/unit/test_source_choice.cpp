// The source menu's choices and what the capture takes for the settings' choice, over a table of
// server sources: two inputs and the monitor of one output.
#include "app/SourceChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds an input entry from a name and a description only; monitorOf is not set, so the source
// counts as an input in the menu and the mix entries.
SourceInfo input(const std::string& name, const std::string& description) {
    SourceInfo s;
    s.name = name;
    s.description = description;
    return s;
}

// A monitor's description reads "Monitor of <output>", but the menu expectation shows its text
// built from the output name instead, so the description is not what the menu displays for it.
SourceInfo monitor(const std::string& name, const std::string& output) {
    SourceInfo s = input(name, "Monitor of " + output);
    s.monitorOf = output;
    return s;
}

// The order mic, monitor, line carries straight into the menu after the default entry; the two
// inputs each pair with the single monitor to form the mix entries.
const std::vector<SourceInfo> kSources{input("mic", "Microphone"), monitor("speakers.monitor", "Speakers"),
                                       input("line", "Line In")};

TEST(SourceChoice, TheMenuOffersTheDefaultEverySourceAndEachInputWithEachOutput) {
    // Each entry is flattened to "text|source|mixedWith" so that one vector comparison checks
    // every field and the order together.
    const std::vector<SourceMenuEntry> entries = SourceMenuEntries(kSources);
    std::vector<std::string> texts;
    for (const SourceMenuEntry& e : entries)
        texts.push_back(e.text + "|" + e.source + "|" + e.mixedWith);
    // Without a translation installed the texts are the sources' own.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "跟随系统默认设备||",
                         "Microphone|mic|",
                         "来自 Speakers 的声音|speakers.monitor|",
                         "Line In|line|",
                         "Microphone + 来自 Speakers 的声音|mic|speakers.monitor",
                         "Line In + 来自 Speakers 的声音|line|speakers.monitor",
                     }));
}

// `missing` names whichever configured source is absent from the table, `shown` is the menu text
// for what the capture takes, and `levelSource` is the table entry the level reading follows.
struct PickCase {
    const char* name;
    std::string chosen, mixed;
    CaptureSources expected;
    std::string missing, shown, levelSource;
};

class PickTest : public testing::TestWithParam<PickCase> {};

TEST_P(PickTest, TakesTheChoiceWhileItIsThereElseTheDefault) {
    const PickCase& c = GetParam();
    AppSettingsData settings;
    settings.RecordingSource = c.chosen;
    settings.MixedSource = c.mixed;
    // The mix level 0.5 shows up only in the AMix expectation, as the third value; single sources
    // expect 1.0 there.
    settings.SourceMixLevel = 0.5f;
    const SourcePick pick = PickSources(settings, kSources);
    EXPECT_EQ(pick.sources, c.expected);
    EXPECT_EQ(pick.missing, c.missing);
    EXPECT_EQ(pick.shown, c.shown);
    ASSERT_NE(pick.levelSource, nullptr);
    EXPECT_EQ(pick.levelSource->name, c.levelSource);
}

// With no choice, or a choice that is absent from the table, the pick is empty and both the shown
// text and the level fall back to the first table entry, "mic". When only the mixed output is
// absent, `missing` reports that output, "hdmi.monitor", rather than the input.
INSTANTIATE_TEST_SUITE_P(
    Choices, PickTest,
    testing::Values(
        PickCase{"FollowsTheDefault", "", "", {}, "", "Microphone", "mic"},
        PickCase{"AnInput", "line", "", {"line", "", 1.0f, 1.0f}, "", "Line In", "line"},
        PickCase{"AnOutput",
                 "speakers.monitor",
                 "",
                 {"speakers.monitor", "", 1.0f, 1.0f},
                 "",
                 "来自 Speakers 的声音",
                 "speakers.monitor"},
        PickCase{"AMix",
                 "line",
                 "speakers.monitor",
                 {"line", "speakers.monitor", 0.5f, 1.0f},
                 "",
                 "Line In + 来自 Speakers 的声音",
                 "line"},
        PickCase{"AMissingSource", "usb", "", {}, "usb", "Microphone", "mic"},
        PickCase{"AMixMissingItsOutput", "line", "hdmi.monitor", {}, "hdmi.monitor", "Microphone", "mic"}),
    [](const testing::TestParamInfo<PickCase>& c) { return std::string(c.param.name); });

TEST(SourceChoice, AStoredChoiceIsTheCurrentOneAndTheDefaultForgetsAMix) {
    AppSettingsData settings;
    // The second check shows that IsCurrentChoice compares mixedWith as well as source: "line" on
    // its own is not the stored mix. Storing an entry with an empty source clears MixedSource too.
    const SourceMenuEntry mix{"", "line", "speakers.monitor"};
    StoreChoice(mix, settings);
    EXPECT_TRUE(IsCurrentChoice(mix, settings));
    EXPECT_FALSE(IsCurrentChoice({"", "line", ""}, settings));
    StoreChoice({"", "", "speakers.monitor"}, settings);
    EXPECT_EQ(settings.RecordingSource, "");
    EXPECT_EQ(settings.MixedSource, "");
}

} // namespace
