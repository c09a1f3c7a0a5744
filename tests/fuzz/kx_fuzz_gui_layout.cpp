// Loads fuzzer bytes as a GUI layout (seeded with the fixture command's
// sample layout) with a GUI system whose class tables bind parameters and no
// resource manager, so nothing referenced is found; then looks records up,
// binds the layout to a GUI unit, plays it, and runs five update and draw
// passes into a draw context that only records; then plays every animation
// of the layout (the first 16) in an animation instance through its
// sequences (the first 4) with updates, draws and picks, and releases the
// data.
#include <cstdint>
#include <new>
#include <vector>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstRoot.h"
#include "gui/layout/GUILayoutFormat.h"
#include "gui/layout/rGUI.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/system/sGUI.h"
#include "gui/unit/uGUI.h"
#include "render/device/cDraw.h"

namespace {

sGUI* gui() {
    static sGUI* instance = [] {
        void* block = kxAllocatorOf(&sGUI::DTI)->allocTagged(sizeof(sGUI), 16, sGUI::DTI.getId());
        return ::new (block) sGUI(sGUI::Settings{64, 4096, 4096, 1});
    }();
    return instance;
}

// Every instance is switched on, as the flow's Execute tracks would.
void activateTree(cGUIInstance* instance) {
    for (cGUIInstance* child = instance->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        child->setActive(true);
        activateTree(child);
    }
}

void playLayout(rGUI* layout) {
    uGUI* unit = kxNew<uGUI>();
    unit->setResource(layout);
    unit->setPlay(true);
    if (unit->getRoot() != nullptr) activateTree(unit->getRoot());
    cDraw context;
    context.setViewport(cDraw::Rect{0, 0, 1280, 720});
    nGUI::DrawLog log;
    unit->setDrawLog(&log);
    for (u32 pass = 0; pass < 5; ++pass) {
        unit->advanceFrame(1.0f);
        unit->draw(context);
        unit->pickInstance(KxVector2{f32(pass * 97), f32(pass * 53)}, u8(pass & 1), 1.0f);
        log.clear();
    }
    kxDelete(unit);
}

// Each animation in an instance of its own unit: built (or refused), its
// sequences switched, frames advanced, drawn and picked.
void playAnimations(rGUI* layout) {
    const nGUI::Header* header = layout->getHeader();
    if (header == nullptr || header->mpAnimations == nullptr) return;
    const u32 count = header->mAnimationCount < 16 ? header->mAnimationCount : 16;
    for (u32 a = 0; a < count; ++a) {
        const nGUI::Animation& animation = header->mpAnimations[a];
        uGUI* unit = kxNew<uGUI>();
        unit->setResource(layout);
        unit->setPlay(true);
        auto* instance = static_cast<cGUIInstAnimation*>(unit->createInstance(&cGUIInstAnimation::DTI));
        if (instance != nullptr) {
            unit->addInstance(instance);
            instance->setActive(true);
            instance->setAnimationId(animation.mId);
            cDraw context;
            context.setViewport(cDraw::Rect{0, 0, 1280, 720});
            nGUI::DrawLog log;
            unit->setDrawLog(&log);
            const u32 sequences = animation.mpSequences != nullptr ? (animation.mSequenceCount < 4 ? animation.mSequenceCount : 4) : 0;
            for (u32 s = 0; s <= sequences; ++s) {
                if (s < sequences) instance->setSequenceId(animation.mpSequences[s].mId);
                instance->setSpeed(f32(s + 1) * 7.5f);
                for (u32 pass = 0; pass < 3; ++pass) {
                    unit->advanceFrame(1.0f);
                    unit->draw(context);
                    unit->pickInstance(KxVector2{f32(pass * 211), f32(s * 67)}, u8(pass & 1), 1.0f);
                    instance->hitTestObject(instance->getRootObject(), KxVector2{f32(pass * 31), 5.0f}, 1.0f);
                    log.clear();
                }
            }
            instance->setFrame(70000.0f, true);
            unit->advanceFrame(1.0f);
        }
        kxDelete(unit);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    gui();
    std::vector<uint8_t> bytes(data, data + size);
    rGUI* layout = kxNew<rGUI>();
    if (layout->loadImage(bytes.data(), static_cast<u32>(bytes.size()))) {
        for (u32 id = 0; id < 8; ++id) {
            layout->findAnimation(id);
            layout->findTexture(id);
            layout->findFileObject(id);
        }
        playLayout(layout);
        playAnimations(layout);
    }
    layout->releaseData();
    kxDelete(layout);
    return 0;
}
