// The thumbnail GUI's display state: its 33 records as they start, and its
// travel through store and restore apart from the game-block record.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/gui/investigation/InvestigationRecordGUIs.h"

namespace {

s32 word(const u8* state, u32 record, u32 n) {
    s32 value;
    std::memcpy(&value, state + record * uThumbnailGUI::DISPLAY_RECORD_BYTES + n * 4, 4);
    return value;
}

struct GUIDeleter {
    void operator()(uThumbnailGUI* gui) const { kxDelete(gui); }
};

TEST(ThumbnailGUIStateTest, EachRecordStartsAsZeroThreeFiveAndTheStateTravelsWhole) {
    std::unique_ptr<uThumbnailGUI, GUIDeleter> gui(kxNew<uThumbnailGUI>());
    std::vector<u8> state(uThumbnailGUI::DISPLAY_BYTES, 0xCD);
    gui->storeDisplayState(state.data());
    ASSERT_EQ(uThumbnailGUI::DISPLAY_BYTES, 660u);
    for (u32 record = 0; record < uThumbnailGUI::DISPLAY_RECORDS; ++record) {
        const s32 expected[5] = {0, 3, 5, 0, 0};
        for (u32 n = 0; n < 5; ++n) EXPECT_EQ(word(state.data(), record, n), expected[n]) << record << "/" << n;
    }

    for (u32 i = 0; i < state.size(); ++i) state[i] = u8(i * 7);
    std::vector<u8> record(uThumbnailGUI::RECORD_BYTES, 0x11);
    gui->restoreState(record.data());
    gui->restoreDisplayState(state.data());
    std::vector<u8> back(state.size(), 0);
    gui->storeDisplayState(back.data());
    EXPECT_EQ(back, state);
    std::vector<u8> recordBack(record.size(), 0);
    gui->storeState(recordBack.data());
    EXPECT_EQ(recordBack, record) << "the game-block record is its own";
}

}  // namespace
