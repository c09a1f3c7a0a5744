// The thumbnails' five saved records and the talk portraits' saved state
// from the fuzzer's bytes, restored into the open GUIs over their sample
// layouts in the set the first byte chooses, then 30 frames in which the
// remaining bytes show, hide, cross-fade and change speakers. Every slot
// stays in its five states at a slot 0-4, the portraits keep their looks
// and rows 0-31, and storing writes only the records' bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "FuzzLayouts.h"
#include "GameFuzzSystems.h"
#include "game/gui/investigation/uTalkCharGUI.h"
#include "game/gui/investigation/uThumbnailGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "gui/layout/rGUI.h"
#include "sampledata/CourtRecordSamples.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

struct Systems : GameFuzzSystems {
    Systems() {
        holdLayout(*mpResources, nSampleData::kThumbnailLayout, nSampleData::thumbnailLayout());
        holdLayout(*mpResources, nSampleData::kTalkLayout, nSampleData::talkLayout());
    }
    void frame() {
        mpUnits->update();
        mpUnits->postMoveAll();
        mpUnits->updateAll();
    }
};

template <class Gui>
Gui* openGui(Systems& s, u32 id) {
    cUnit* unit = s.mpGUI->getGUI(id);
    return kxCast<Gui>(unit);
}

void checkThumbnails(const uThumbnailGUI& thumbnails) {
    for (s32 n = 0; n < s32(uThumbnailGUI::SLOT_NUM); ++n) {
        const uThumbnailGUIImpl* child = thumbnails.getSlot(n);
        check(child != nullptr && child->getState() <= uThumbnailGUIImpl::STATE_FADING);
        check(child->mSlot >= 0 && child->mSlot < s32(uThumbnailGUI::SLOT_NUM));
        check(child->getState() == uThumbnailGUIImpl::STATE_HIDDEN || child->mpGroup != nullptr);
    }
}

void checkPortraits(const uTalkCharGUI& talk) {
    check(uTalkCharGUI::isLook(talk.mLeftLook) && uTalkCharGUI::isLook(talk.mRightLook));
    check(talk.mLeftRow >= 0 && talk.mLeftRow <= uTalkCharGUI::ROW_LAST);
    check(talk.mRightRow >= 0 && talk.mRightRow <= uTalkCharGUI::ROW_LAST);
}

// One operation a byte chooses, with its arguments from the next bytes.
template <class Next>
void operate(uThumbnailGUI& thumbnails, uTalkCharGUI& talk, u8 op, Next next) {
    const s32 slot = s32(next() % 7) - 1;
    const s32 id = s32(next());
    switch (op % 8) {
    case 0: thumbnails.show(next() & 1, id, slot, (op & 0x10) != 0, (op & 0x20) != 0); break;
    case 1: thumbnails.setHidden((op & 0x10) != 0, s32(u32(next()) << 24 | u32(slot & 0xFF))); break;
    case 2: thumbnails.crossFade(next() & 1, id, slot, f32(s32(next() % 12) - 2)); break;
    case 3: talk.show(s32(next() % 34) - 1, s32(next() % 34) - 1); break;
    case 4: talk.setSpeaker(id % 50); break;
    case 5: (op & 0x10) != 0 ? talk.hideBoth() : talk.hideRight(); break;
    case 6: talk.showRight(s32(next() % 34) - 1); break;
    default: talk.clearHighlight(); break;
    }
}

// A thumbnail shown in slot 0 and one marked in slot 3, the rest hidden;
// both portraits shown, the right one highlighted.
std::vector<uint8_t> seedBytes(bool vx) {
    std::vector<uint8_t> bytes = {uint8_t(vx ? 1 : 0)};
    const s32 records[5][5] = {{3, 0, 0, 9, 3}, {0, 0, 1, -1, 3}, {0, 0, 2, -1, 3}, {3, 1, 3, 4, 2}, {0, 0, 4, -1, 3}};
    const s32 talk[5] = {uTalkCharGUI::LOOK_SHOWN, uTalkCharGUI::LOOK_HIGHLIGHTED, 1, 2, 11};
    const auto append = [&](const void* data, size_t size) {
        const auto* from = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), from, from + size);
    };
    append(records, sizeof records);
    append(talk, sizeof talk);
    for (uint8_t op : {0x10, 0x02, 0x04, 0x15, 0x01}) bytes.insert(bytes.end(), {op, 2, 9, 1, 4});
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* folder = fuzzSeedFolder()) {
        writeFuzzSeed(std::string(folder) + "/detective_qk.dstate", seedBytes(false));
        writeFuzzSeed(std::string(folder) + "/detective_vx.dstate", seedBytes(true));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Systems s;
    size_t next = 0;
    const auto byteAt = [&] { return next < size ? data[next++] : uint8_t(0); };
    const bool vx = (byteAt() & 1) != 0;
    s.mpLauncher->changeEpisodeSet(vx ? sLauncher::EPISODE_VX : sLauncher::EPISODE_QK);
    nQK::sScenario* scenario = vx ? kxNew<nVX::sScenario>() : kxNew<nQK::sScenario>();
    scenario->setRunning();
    uThumbnailGUI* thumbnails = openGui<uThumbnailGUI>(s, 7);
    uTalkCharGUI* talk = openGui<uTalkCharGUI>(s, 46);
    check(thumbnails != nullptr && talk != nullptr);
    s.frame();
    u8 records[uThumbnailGUI::RECORD_BYTES];
    for (u8& byte : records) byte = byteAt();
    thumbnails->restoreAll(records);
    u8 state[uTalkCharGUI::STATE_BYTES];
    for (u8& byte : state) byte = byteAt();
    talk->restoreState(state);
    checkThumbnails(*thumbnails);
    checkPortraits(*talk);
    for (u32 frame = 0; frame < 30; ++frame) {
        operate(*thumbnails, *talk, byteAt(), byteAt);
        s.frame();
        checkThumbnails(*thumbnails);
        checkPortraits(*talk);
    }
    u8 stored[uThumbnailGUI::DISPLAY_BYTES];
    std::memset(stored, 0xA5, sizeof stored);
    thumbnails->storeAll(stored);
    for (u32 k = uThumbnailGUI::RECORD_BYTES; k < sizeof stored; ++k) check(stored[k] == 0xA5);
    u8 room[uTalkCharGUI::RECORD_BYTES];
    std::memset(room, 0xA5, sizeof room);
    talk->storeState(room);
    for (u32 k = uTalkCharGUI::STATE_BYTES; k < sizeof room; ++k) check(room[k] == 0xA5);
    s.mpGUI->close(7);
    s.mpGUI->close(46);
    s.frame();
    s.frame();
    kxDelete(scenario);
    return 0;
}
