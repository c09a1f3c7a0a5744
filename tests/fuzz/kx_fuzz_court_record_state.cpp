// The court record's 12-byte saved state from the fuzzer's bytes, restored
// into an open record over the sample layout with evidence and cast lists
// the bytes choose (ids in and outside the tables, either set), then 30
// frames of pad input the remaining bytes press. The tab stays in 0-2, the
// cursor inside the shown list, the page and the page queue inside their
// bounds, and storing the state again writes only its nine bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzLayouts.h"
#include "GameFuzzSystems.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/app/sLauncher.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/resource/sAppResource.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/layout/rGUI.h"
#include "platform/win/WindowSystem.h"
#include "sampledata/CourtRecordSamples.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

struct Systems : GameFuzzSystems {
    Systems() {
        holdLayout(*mpResources, nSampleData::kCourtRecordLayout, nSampleData::courtRecordLayout());
        mpCtrl = kxNew<uSubPanelCtrlGUI>();
        mpGUI->setGUI(33, mpCtrl);
    }
    uSubPanelCtrlGUI* mpCtrl;
};

void checkRecord(const uCourtRecordGUI& record) {
    check(record.getTab() <= 2);
    const s32 count = record.getCount();
    check(count == 0 ? record.getCursor() == 0 || record.getTab() == 2 : s32(record.getCursor()) < count);
    check(record.mTextureQueueNum >= 0 && record.mTextureQueueNum <= uCourtRecordGUI::PAGE_ENTRIES);
    check(record.mPage >= 0 && record.mPage <= count / uCourtRecordGUI::PAGE_ENTRIES);
    check(record.mDetailPage >= 0 && record.mDetailPage <= 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Systems s;
    size_t next = 0;
    const auto byteAt = [&] { return next < size ? data[next++] : uint8_t(0); };
    const bool vx = (byteAt() & 1) != 0;
    s.mpLauncher->changeEpisodeSet(vx ? sLauncher::EPISODE_VX : sLauncher::EPISODE_QK);
    nQK::sScenario* scenario = vx ? kxNew<nVX::sScenario>() : kxNew<nQK::sScenario>();
    scenario->mStatus |= 1u << 1;
    scenario->setRunning();
    for (u32 list = 0; list < 2; ++list) {
        const u32 count = byteAt() % 24;
        for (u32 n = 0; n < count; ++n) {
            const u32 id = byteAt() | u32(byteAt() & 1) << 8;
            if (list == 0)
                scenario->addEvidence(id);
            else
                scenario->addCast(id);
        }
    }
    auto* record = kxNew<uCourtRecordGUI>();
    record->loadLayout(nSampleData::kCourtRecordLayout);
    for (u32 id = 0; id < 128; ++id)
        if (cGUIInstance* instance = record->findInstance(id)) instance->setActive(true);
    record->bindParts();
    record->setRoutine(uCourtRecordGUI::ROUTINE_BROWSE);
    u8 state[uCourtRecordGUI::RECORD_BYTES];
    for (u8& byte : state) byte = byteAt();
    record->restoreState(state);
    checkRecord(*record);
    for (u32 frame = 0; frame < 30; ++frame) {
        sAppPad::cPad& reader = s.mpPad->mReaders[0];
        for (u32 b = 0; b < sAppPad::BUTTON_NUM; ++b) reader.mOn[b] = reader.mRepeat[b].mRepeat = false;
        const u8 press = byteAt();
        const u32 button = 10 + press % 4;
        reader.mForcedTrigger[button] = true;
        if ((press & 0x10) != 0) reader.mOn[button] = reader.mRepeat[button].mRepeat = true;
        // Now and then the back log opens or the list changes under the record.
        if ((press & 0x20) != 0) record->mInputEnabled = record->mInputEnabled != 0 ? 0 : 1;
        if ((press & 0xC0) == 0xC0) scenario->addEvidence(byteAt());
        record->move();
        record->postMove();
        record->update();
        reader.mForcedTrigger[button] = false;
        checkRecord(*record);
    }
    u8 stored[uCourtRecordGUI::RECORD_BYTES];
    std::memset(stored, 0xA5, sizeof stored);
    record->storeState(stored);
    for (u32 k = 9; k < uCourtRecordGUI::RECORD_BYTES; ++k) check(stored[k] == 0xA5);
    record->releaseTextureQueue();
    kxDelete(record);
    kxDelete(scenario);
    return 0;
}
