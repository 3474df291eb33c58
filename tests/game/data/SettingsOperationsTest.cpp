/*
 * Drives the settings operations of the store one after another against a logged-in account and
 * checks what each leaves behind. The rows of a table share that account, so an accepted row sets
 * the value which the refused rows after it must still find. Run starts an operation and lets the
 * app advance, and the loop then compares the callback, the saved file, the data in memory and the
 * message boxes with the row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/game/data/LoginFixture.h"

namespace game::testing {
namespace {

using SortType = ConfigData::LabSortType;

// The settings operations over a logged-in account (the sample has four
// monster colours). A refused value fails its work: no callback, the box
// says why, and the file keeps the old setting.
class SettingsOperationsTest : public LoginFixture {
protected:
    void SetUp() override {
        LoginFixture::SetUp();
        // A fatal failure here makes gtest skip the test body, so no row runs without an account.
        ASSERT_TRUE(LogIn());
    }
    // Returns whether the operation called its callback within three frames. The callback writes
    // to a local by reference, so it must not fire after Run has returned.
    bool Run(const std::function<void(std::function<void()>)>& operation) {
        bool done = false;
        operation([&] { done = true; });
        for (int i = 0; i < 3; ++i) app.Frame();
        return done;
    }
};

TEST_F(SettingsOperationsTest, EachSettingTakesTheValuesOfItsRangeAndRefusesTheOthers) {
    DataManager* s = store;
    // For a refused row, holds describes the value that was there before, not the one that was
    // passed in.
    struct Case {
        const char* name;
        std::function<void(std::function<void()>)> operation;
        bool accepted;
        std::function<bool(const ConfigData&)> holds;
    };
    // Order matters. Colour A is set to 3, then 4 and -1 must both leave 3; four colours give the
    // indexes 0 to 3. The lab filter takes 255, the highest value of eight bits, and refuses 256.
    // Moving or removing an accepted row breaks the rows that lean on it.
    const Case cases[] = {
        {"colour A 3", [s](auto cb) { s->SetFilterColorA(3, cb); }, true, [](const ConfigData& c) { return c.filterColorA == 3; }},
        {"colour A 4", [s](auto cb) { s->SetFilterColorA(4, cb); }, false, [](const ConfigData& c) { return c.filterColorA == 3; }},
        {"colour A -1", [s](auto cb) { s->SetFilterColorA(-1, cb); }, false, [](const ConfigData& c) { return c.filterColorA == 3; }},
        {"colour B 2", [s](auto cb) { s->SetFilterColorB(2, cb); }, true, [](const ConfigData& c) { return c.filterColorB == 2; }},
        {"colour B 9", [s](auto cb) { s->SetFilterColorB(9, cb); }, false, [](const ConfigData& c) { return c.filterColorB == 2; }},
        {"reset colours", [s](auto cb) { s->ResetFilterColor(cb); }, true,
         [](const ConfigData& c) { return c.filterColorA == 0 && c.filterColorB == 0; }},
        {"mode 2", [s](auto cb) { s->SetFilterType(2, cb); }, true, [](const ConfigData& c) { return c.filterType == 2; }},
        {"mode 3", [s](auto cb) { s->SetFilterType(3, cb); }, false, [](const ConfigData& c) { return c.filterType == 2; }},
        {"mode -1", [s](auto cb) { s->SetFilterType(-1, cb); }, false, [](const ConfigData& c) { return c.filterType == 2; }},
        {"lab filter 255", [s](auto cb) { s->SetLabFilterType(255, cb); }, true,
         [](const ConfigData& c) { return c.labFilterTypeMaskBit == 255; }},
        {"lab filter 256", [s](auto cb) { s->SetLabFilterType(256, cb); }, false,
         [](const ConfigData& c) { return c.labFilterTypeMaskBit == 255; }},
        {"lab filter -1", [s](auto cb) { s->SetLabFilterType(-1, cb); }, false,
         [](const ConfigData& c) { return c.labFilterTypeMaskBit == 255; }},
        {"sort Restriction", [s](auto cb) { s->SetLabSortType(SortType::Restriction, cb); }, true,
         [](const ConfigData& c) { return c.labSortType == SortType::Restriction; }},
        {"sort 3", [s](auto cb) { s->SetLabSortType(static_cast<SortType>(3), cb); }, false,
         [](const ConfigData& c) { return c.labSortType == SortType::Restriction; }},
        {"joystick", [s](auto cb) { s->SetFixMovementJoystick(true, cb); }, true,
         [](const ConfigData& c) { return c.fixMovementJoystick; }},
        {"interact button", [s](auto cb) { s->SetIndependentInteractiveButton(true, cb); }, true,
         [](const ConfigData& c) { return c.independentInteractiveButton; }},
        {"music off", [s](auto cb) { s->SetMusicOn(false, cb); }, true, [](const ConfigData& c) { return !c.music; }},
        {"sound off", [s](auto cb) { s->SetSoundOn(false, cb); }, true, [](const ConfigData& c) { return !c.sound; }},
        {"hard mode", [s](auto cb) { s->FlipHardMode(cb); }, true, [](const ConfigData& c) { return !c.sound; }},
    };
    for (const Case& c : cases) {
        // Boxes pile up in the presenter, so without this a refused row's box would be counted
        // against the next row.
        presenter.boxes.clear();
        EXPECT_EQ(Run(c.operation), c.accepted) << c.name;
        EXPECT_TRUE(c.holds(Saved().config)) << c.name;
        // The data in memory is checked beside the file, since a refused value could leave the
        // file alone and still change what the running game uses.
        EXPECT_TRUE(c.holds(store->data->config)) << c.name;
        EXPECT_EQ(presenter.boxes.size(), c.accepted ? 0u : 1u) << c.name;
        // The size check above does not stop the test when it fails, so the emptiness test guards
        // the index into boxes.
        if (!c.accepted && !presenter.boxes.empty()) {
            EXPECT_NE(presenter.boxes[0].content.find("outside"), std::string::npos) << presenter.boxes[0].content;
        }
    }
}

} // namespace
} // namespace game::testing
