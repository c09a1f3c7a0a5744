// Any 56 bytes as a slot summary through the slot panel's texts, in the
// Japanese, English and day-first forms, with a title table of every
// message number the lookup may ask for. Every text stays within its
// buffer, the number is the panel's, and the panel's refresh takes the same
// bytes without a layout.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/app/SaveBlocks.h"
#include "game/gui/front/uSaveLoadGUI.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// Titles for the first 60 message numbers; the lookup must never ask past
// them.
const char* title(const void*, u32 message) {
    static std::string titles[60];
    check(message < 60);
    if (titles[message].empty()) titles[message] = "title " + std::to_string(message);
    return titles[message].c_str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < sizeof(cSaveSlotInfo)) return 0;
    cSaveSlotInfo summary;
    std::memcpy(&summary, data, sizeof summary);
    // A used summary whenever the fuzzer asks for one.
    if (size > sizeof summary && (data[sizeof summary] & 1) != 0) summary.mTag = nSaveBlock::SUMMARY_TAG;
    const u32 index = size > sizeof summary + 1 ? data[sizeof summary + 1] % 21u : 0;
    using Slot = uSaveLoadGUI::cSlot;
    for (Slot::TextForm form : {Slot::FORM_JAPANESE, Slot::FORM_ENGLISH, Slot::FORM_DAY_FIRST}) {
        const cSlotTexts texts = Slot::format(summary, index, form, title, nullptr);
        check(texts.mNumber == std::to_string(index + 1));
        check(texts.mDate.size() < 96);
        check(texts.mPlace.size() < 64);
        if (!summary.isUsed() || Slot::isDamaged(summary)) check(texts.mDate.empty() && texts.mPlace.empty());
    }
    Slot panel;
    panel.bindSlot(nullptr, nullptr, index);
    panel.setData(!summary.isUsed(), false, 0, false);
    panel.refresh(&summary, nullptr, nullptr);
    check(panel.getTexts().mNumber == std::to_string(index + 1));
    return 0;
}
