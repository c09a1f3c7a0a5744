// Loads fuzzer bytes as the QK set's layout-parameter file and runs every
// lookup over every entry, cuts and positions outside the tables among them;
// then gives it to a place layout, whose ornament masks, character view
// masks and hit lists run over it (a static-body slot whose part identifiers
// lie in and past the hit entries, a free slot and a handle past the slots);
// then clears the lists.
#include "StageFuzzSupport.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/setqk/stage/rLayoutParameter.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/unit/sAppUnit.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"
#include "physics/static/SbcScene.h"

namespace {

s64 runLayout(nQK::rLayoutParameter& parameter) {
    if (sResource::getInstance() == nullptr) nStageFuzz::startResourceManager();
    static sAppUnit* const units = kxNew<sAppUnit>();
    static sCollision* const collision = kxNew<sCollision>();
    static rCollision* const parts = [] {
        std::vector<SbcPartDesc> specs;
        for (s32 k = 0; k < 12; ++k) specs.push_back({sbcUnitBox(), k % 5 == 4 ? 70 : k % 5});
        return makeSbcResource(specs).release();
    }();
    // The layout's reference goes back when it is destroyed.
    sResource::getInstance()->addRef(&parameter);
    nQK::uAppLayout* layout = kxNew<nQK::uAppLayout>();
    layout->setLayoutParameter(&parameter);
    collision->clearSbcs();
    const u32 handle = collision->registSbc(parts, -1, 0, true, false);
    collision->unregistSbc(s32(collision->registSbc(parts, -1, 0, true, false)));
    s64 sum = 0;
    for (s32 cut : {-1, 0, 5, 31, 32, 127, 128, 1000}) {
        if (uAppMotionCamera* camera = layout->getCamera(0)) camera->mCut = u32(cut);
        layout->move();
        for (u32 slot : {handle, handle + 1, handle + 2, 0xFFFFFFFFu}) layout->applyHitList(slot, cut);
        for (s32 position = -1; position <= 70; ++position) sum += layout->getCharacterViewMask(position);
    }
    collision->clearSbcs();
    layout->requestDelete();
    kxDelete(layout);
    for (int frame = 0; frame < 3; ++frame) units->update();
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nStageFuzz::writeSeedWhenAsked("place02_lpm.lpm", nStageWriter::TYPE_LAYOUT_PARAMETER,
                                   nStageWriter::sampleLayoutParameter());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nStageFuzz::run<nQK::rLayoutParameter>(data, size, [](nQK::rLayoutParameter& layout) {
        s64 sum = 0;
        for (u32 i = 0; i < layout.getOrnamentNum(); ++i) {
            if (const auto* entry = layout.getOrnament(i)) {
                for (s32 cut = -1; cut <= 200; ++cut) sum += entry->isVisible(cut);
            }
        }
        for (u32 i = 0; i < layout.getPositionNum(); ++i) {
            if (const auto* entry = layout.getPositionInfo(i)) {
                for (s32 position = -1; position <= 70; ++position) sum += entry->isVisible(position) + entry->mCutNo;
            }
        }
        for (u32 i = 0; i < layout.getHitNum(); ++i) {
            if (const auto* entry = layout.getHit(i)) {
                for (s32 cut = -1; cut <= 40; ++cut) sum += entry->isActive(cut);
            }
        }
        for (s32 id = -2; id < 64; ++id) sum += layout.isTalkable(id);
        sum += runLayout(layout);
        if (sum == 1) std::fputc('.', stderr);
    });
    return 0;
}
