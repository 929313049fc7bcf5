// The recording options' page for the pre-roll and the splits, driven offscreen over a settings
// record: what it shows for a record, and what it writes back after the user's choices.
#include "config/CaptureOptionsPage.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSpinBox>

namespace {

struct PageCase {
    const char* name;
    float preRoll, minutes, megabytes; // the record shown
    // What the page shows: the pre-roll, which choice is checked ('o'ff, 'm'inutes, 's'ize),
    // and whether each spin box may be edited.
    double shownPreRoll;
    char checked;
    bool minutesEnabled, megabytesEnabled;
};

const PageCase kShown[] = {
    {"Defaults", 0, 0, 0, 0, 'o', false, false},
    {"PreRollAndMinutes", 2.5f, 30, 0, 2.5, 'm', true, false},
    {"Size", 0, 0, 700, 0, 's', false, true},
    // Only a hand-edited file holds both: the minutes are shown, as they split first.
    {"BothFromAHandEditedFile", 10, 5, 700, 10, 'm', true, false},
};

class CaptureOptionsShown : public testing::TestWithParam<PageCase> {
protected:
    void SetUp() override { testApplication("ui_test_capture_options_page"); }
};

TEST_P(CaptureOptionsShown, ShowsTheRecordAndStoresItBack) {
    const PageCase& c = GetParam();
    AppSettingsData settings;
    settings.PreRollSeconds = c.preRoll;
    settings.SplitMinutes = c.minutes;
    settings.SplitMegabytes = c.megabytes;
    CaptureOptionsPage page;
    page.load(settings);
    EXPECT_DOUBLE_EQ(page.PreRoll->value(), c.shownPreRoll);
    EXPECT_EQ(page.SplitOff->isChecked(), c.checked == 'o');
    EXPECT_EQ(page.SplitByMinutes->isChecked(), c.checked == 'm');
    EXPECT_EQ(page.SplitBySize->isChecked(), c.checked == 's');
    EXPECT_EQ(page.SplitMinutes->isEnabled(), c.minutesEnabled);
    EXPECT_EQ(page.SplitMegabytes->isEnabled(), c.megabytesEnabled);

    // Stored back untouched, the record keeps one kind of split: the one shown.
    AppSettingsData stored;
    page.store(stored);
    EXPECT_FLOAT_EQ(stored.PreRollSeconds, c.preRoll);
    EXPECT_FLOAT_EQ(stored.SplitMinutes, c.checked == 'm' ? c.minutes : 0.0f);
    EXPECT_FLOAT_EQ(stored.SplitMegabytes, c.checked == 's' ? c.megabytes : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptureOptionsShown, testing::ValuesIn(kShown),
                         [](const testing::TestParamInfo<PageCase>& param) { return param.param.name; });

TEST(CaptureOptionsPageUse, TheUsersChoicesReachTheRecord) {
    testApplication("ui_test_capture_options_page");
    AppSettingsData settings;
    settings.SplitMinutes = 30;
    CaptureOptionsPage page;
    page.load(settings);

    // The pre-roll moves in half seconds and stops at 10.
    for (int i = 0; i < 3; ++i)
        page.PreRoll->stepUp();
    EXPECT_DOUBLE_EQ(page.PreRoll->value(), 1.5);
    page.PreRoll->setValue(12);
    EXPECT_DOUBLE_EQ(page.PreRoll->value(), 10);
    page.PreRoll->setValue(1.2); // typed: the nearest half second is kept
    page.SplitBySize->click();
    EXPECT_FALSE(page.SplitMinutes->isEnabled());
    EXPECT_TRUE(page.SplitMegabytes->isEnabled());
    page.SplitMegabytes->setValue(100);

    page.store(settings);
    EXPECT_FLOAT_EQ(settings.PreRollSeconds, 1.0f);
    EXPECT_FLOAT_EQ(settings.SplitMinutes, 0); // one kind of split at a time
    EXPECT_FLOAT_EQ(settings.SplitMegabytes, 100);

    page.SplitOff->click();
    page.store(settings);
    EXPECT_FLOAT_EQ(settings.SplitMinutes, 0);
    EXPECT_FLOAT_EQ(settings.SplitMegabytes, 0);
}

} // namespace
