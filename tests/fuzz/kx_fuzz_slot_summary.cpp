// Up to twenty-one arbitrary slot summaries (as many whole records as the
// input holds, so short inputs reach the panel too), each with a screen mode
// and panel kind, through the slot panel's content and looks: every line
// stays within its 63 bytes, no table is read outside its entries, a
// picture's cell lies inside its atlas, and the panel's fill and looks take
// the same records without a layout.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/app/SaveBlocks.h"
#include "game/gui/front/SaveLoadElements.h"
#include "game/gui/front/SlotPanelContent.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

constexpr size_t kRecords = 21;
constexpr size_t kPerRecord = sizeof(cSaveSlotInfo) + 2;

void checkContent(const cSaveSlotInfo& r) {
    const nSlotPanel::Lines lines = nSlotPanel::linesOf(r);
    check(lines.first == nSlotPanel::NONE || (lines.first >= 0 && lines.first <= 44));
    check(lines.second == nSlotPanel::NONE || (lines.second >= 0 && lines.second <= 44));
    const s32 place = nSlotPanel::placeMessageOf(r);
    check(place == nSlotPanel::NONE || (place >= 0 && place <= 255));
    for (auto form : {nSlotPanel::DateForm::JAPANESE, nSlotPanel::DateForm::ENGLISH, nSlotPanel::DateForm::DAY_FIRST})
        check(nSlotPanel::dateLine(r, form).size() <= nSlotPanel::TEXT_MAX);
    const nSlotPanel::Picture picture = nSlotPanel::pictureOf(r);
    if (picture.hasCell) {
        // The moves stay within a 5 x 10 atlas of cells.
        check(picture.x >= 0 && picture.x <= 4 * nSlotPanel::Picture::CELL_W);
        check(picture.y >= 0 && picture.y <= 9 * nSlotPanel::Picture::CELL_H);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t count = std::min(kRecords, size / kPerRecord);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* at = data + i * kPerRecord;
        cSaveSlotInfo r;
        std::memcpy(&r, at, sizeof r);
        const uint8_t mode = at[sizeof r], kind = at[sizeof r + 1];
        checkContent(r);
        cSaveLoadSlot panel;
        if ((kind & 3) == 1) panel.bindDialog(nullptr);
        else if ((kind & 3) == 2) panel.bindDialogAuto(nullptr);
        else panel.bindSlot(nullptr, nullptr, u32(i));
        const bool empty = !r.isUsed();
        panel.setData(empty, (kind & 4) != 0, s32(int8_t(mode)), (kind & 8) != 0);
        panel.refresh(&r, nullptr, nullptr);
        panel.tintIfEmpty();
        panel.setMarked((kind & 16) != 0);
        panel.step();
        for (u32 part = 0; part < cSaveLoadSlot::PART_NUM; ++part)
            check(panel.getPartText(cSaveLoadSlot::Part(part)).size() <= nSlotPanel::TEXT_MAX);
    }
    return 0;
}
