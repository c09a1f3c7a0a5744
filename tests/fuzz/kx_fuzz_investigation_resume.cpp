// Restores fuzzer bytes as the examination's 1,320-byte resume record into
// a set-up controller (a stage motion camera, a pick surface with spots and
// depth triangles, both pointers), under the episode set the first byte
// chooses, then runs 30 frames with the pointer moved, decided, the view
// turned and the result label read. The restored views, index, stack top
// and conditions must stay inside their lists, and the record must store
// back the views and spots it restored. The bytes after the record are
// read as a 2D effect file: kept whole, or refused with nothing kept.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxMemoryStream.h"
#include "fx/effect2d/rEffect2D.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/investigation/uInvestigationGUI.h"
#include "game/gui/investigation/uInvestigationPointGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/unit/sAppUnit.h"
#include "model_fixture/CollisionWriter.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"

namespace {

nModelFixture::SbcTriangleIn wide(float z, uint16_t record) {
    nModelFixture::SbcTriangleIn t;
    t.corners = {-50, -50, z, 0, 50, z, 50, -50, z};
    t.attribute = record;
    return t;
}

struct Systems {
    Systems() {
        mpCameras->getViewport(0).mRegion = KxRect{0, 0, 1920, 1080};
        mpCamera->mTargetPos = {0, 0, 100, 0};
        mpCameras->setStageCamera(mpCamera);
        nModelFixture::SbcMesh mesh;
        mesh.attributes = {0, 1, 40, 70, 33};
        mesh.parts.resize(1);
        for (uint16_t n = 0; n < 5; ++n) mesh.parts[0].triangles.push_back(wide(20.0f + 10.0f * n, n));
        const std::vector<u8> bytes = nModelFixture::sbcFile(mesh);
        KxMemoryStream stream;
        stream.attach(const_cast<u8*>(bytes.data()), u32(bytes.size()), KxMemoryStream::READABLE);
        if (!mpMesh->load(stream)) std::abort();
    }
    sResource* mpResource = kxNew<sResource>();
    sAppUnit* mpUnit = kxNew<sAppUnit>();
    sLauncher* mpLauncher = kxNew<sLauncher>();
    sAppFlag* mpFlag = kxNew<sAppFlag>();
    nQK::sScenario* mpScenario = kxNew<nQK::sScenario>();
    sAppCamera* mpCameras = kxNew<sAppCamera>();
    sCollision* mpCollision = sCollision::create();
    uAppMotionCamera* mpCamera = kxNew<uAppMotionCamera>();
    rCollision* mpMesh = kxNew<rCollision>();
};

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Systems systems;
    if (size < 1 + uInvestigationGUI::RESUME_SIZE) return 0;
    systems.mpLauncher->changeEpisodeSet(data[0] & 1 ? sLauncher::EPISODE_QK : sLauncher::EPISODE_VX);
    uInvestigationGUI* inv = uInvestigationGUI::create();
    if (inv == nullptr || !systems.mpUnit->addUnit(sAppUnit::LINE_GUI_00, inv, nullptr)) std::abort();
    systems.mpUnit->update();
    inv->begin(3);
    inv->setCollisionResource(systems.mpMesh);
    const u8* record = data + 1;
    inv->restore(record);
    check(inv->mViewCount <= uInvestigationGUI::VIEW_MAX);
    check(inv->mViewCount == 0 || u32(inv->mViewIndex) < inv->mViewCount);
    check(inv->mSubViewTop >= -1 && inv->mSubViewTop < s32(uInvestigationGUI::STACK_NUM));
    check(inv->mConditionCount >= 0 && inv->mConditionCount <= s32(uInvestigationGUI::CONDITION_MAX));
    inv->setCollisionResource(nullptr);
    inv->setCollisionResource(systems.mpMesh);
    if (uInvestigationPointGUI* pointer = inv->getPointGUI()) pointer->setShown(true);
    const u8* steer = record + uInvestigationGUI::RESUME_SIZE;
    const size_t steerSize = size - 1 - uInvestigationGUI::RESUME_SIZE;
    for (u32 frame = 0; frame < 30; ++frame) {
        const u8 b = steerSize != 0 ? steer[frame % steerSize] : u8(frame);
        systems.mpCamera->mCut = b & 3u;
        switch (b >> 5) {
            case 0: inv->movePointer({f32(s8(b)), f32(s8(b * 7))}); break;
            case 1: inv->decide(); break;
            case 2: inv->turnView((b & 1) != 0, true, (b & 2) != 0); break;
            case 3: inv->enterSubView(b & 3, (b >> 2) & 3, (b & 16) != 0 ? -1 : 4, (b & 8) != 0); break;
            case 4: inv->backOut(); break;
            case 5: inv->checkFlagConditions(); break;
            case 6: inv->getResultLabel(); break;
            default: inv->enter(); break;
        }
        systems.mpUnit->update();
        check(inv->mViewCount == 0 || u32(inv->mViewIndex) < inv->mViewCount);
        check(inv->mSubViewTop >= -1 && inv->mSubViewTop < s32(uInvestigationGUI::STACK_NUM));
        check(inv->mPickedSpot >= -1 && inv->mPickedSpot < s32(uInvestigationGUI::SPOT_NUM) + 128);
    }
    std::vector<u8> stored(record, record + uInvestigationGUI::RESUME_SIZE);
    inv->restore(record);
    inv->store(stored.data());
    if (inv->mMode == 1) {
        for (u32 i = 0; i < inv->mViewCount; ++i) check(stored[28 + i] == record[28 + i]);
        check(std::memcmp(stored.data() + 40, record + 40, 2) == 0);
    }
    inv->setCollisionResource(nullptr);
    inv->requestDelete();
    systems.mpUnit->update();
    systems.mpUnit->update();
    systems.mpCollision->applyReservedRequests();
    rEffect2D* effect = kxNew<rEffect2D>();
    KxMemoryStream file;
    file.attach(const_cast<u8*>(steer), u32(steerSize), KxMemoryStream::READABLE);
    const bool loaded = effect->load(file);
    check(loaded ? effect->getDataSize() + rEffect2D::HEADER_BYTES == steerSize : effect->getDataSize() == 0);
    kxDelete(effect);
    return 0;
}
