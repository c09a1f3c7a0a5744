#pragma once
// An examine cursor over the generated "invest_cursor" layout, bound without
// a unit manager: its anchor and mark exist, the screen scale is one layout
// unit a pixel, it starts hidden as its set-up leaves it and its bounds are
// wide open, so that owners' tests can set, read and finish what it shows.
#include <cstring>
#include <vector>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "game/gui/investigation/uCursorGUI.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/rGUI.h"
#include "gui/system/sGUI.h"
#include "sampledata/InvestigationSamples.h"

namespace nCursorTest {

inline std::vector<uint8_t> cursorLayoutBytes() {
    for (auto& [path, layout] : nSampleData::investigationLayouts()) {
        if (std::strcmp(path, nSampleData::kInvestCursorLayout) == 0) return nGuiLayoutFixture::build(layout).bytes;
    }
    return {};
}

// A GUI system (whose allocator the layout's objects come from) for as
// long as it lives, unless one exists already.
struct GUISystemWhenAbsent {
    GUISystemWhenAbsent() {
        if (sGUI::getInstance() != nullptr) return;
        void* block = kxAllocatorOf(&sGUI::DTI)->allocTagged(sizeof(sGUI), 16, sGUI::DTI.getId());
        mpGUI = ::new (block) sGUI(sGUI::Settings{64, 1024, 1024, 1});
    }
    ~GUISystemWhenAbsent() {
        if (mpGUI != nullptr) kxDelete(mpGUI);
    }
    sGUI* mpGUI = nullptr;
};

struct LaidOutCursor {
    LaidOutCursor() {
        mpLayout->loadImage(mImage.data(), u32(mImage.size()));
        mCursor.setResource(mpLayout);
        mCursor.setPlay(true);
        mCursor.setDrawView(1);
        mCursor.setShown(false);
        mCursor.bindParts();
        mCursor.setBounds({-100000, -100000, 100000, 100000});
    }
    ~LaidOutCursor() {
        mCursor.setResource(nullptr);
        kxDelete(mpLayout);
    }
    // Plays the mark's current sequence to its end.
    void finishSequence() {
        for (u32 f = 0; f < 60 && mCursor.mpPointer != nullptr && !mCursor.mpPointer->isFinished(); ++f) mCursor.advanceFrame(1.0f);
    }
    uCursorGUI* operator->() { return &mCursor; }
    uCursorGUI* get() { return &mCursor; }

    GUISystemWhenAbsent mSystem;
    // The layout reads from its image for as long as it lives.
    std::vector<uint8_t> mImage = cursorLayoutBytes();
    rGUI* mpLayout = kxNew<rGUI>();
    uCursorGUI mCursor;
};

// The generated layout given to a cursor some owner made (the examination's
// own cursor, say), bound, with its bounds wide open, until detach or until
// this ends while the cursor still lives.
class CursorLayout {
public:
    void attach(uCursorGUI& cursor) {
        detach();
        mpCursor = &cursor;
        cursor.setResource(mpLayout);
        cursor.setPlay(true);
        cursor.bindParts();
        cursor.setBounds({-100000, -100000, 100000, 100000});
    }
    void detach() {
        if (mpCursor != nullptr) mpCursor->setResource(nullptr);
        mpCursor = nullptr;
    }
    ~CursorLayout() {
        detach();
        kxDelete(mpLayout);
    }

private:
    static rGUI* loaded(std::vector<uint8_t>& image) {
        rGUI* layout = kxNew<rGUI>();
        layout->loadImage(image.data(), u32(image.size()));
        return layout;
    }
    GUISystemWhenAbsent mSystem;
    std::vector<uint8_t> mImage = cursorLayoutBytes();
    rGUI* mpLayout = loaded(mImage);
    uCursorGUI* mpCursor = nullptr;
};

}  // namespace nCursorTest
