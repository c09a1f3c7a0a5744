#include "game/gui/story/uMoviecutGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/uMovieSubtitleGUI.h"
#include "game/unit/sAppUnit.h"

#include <new>

KX_DEFINE_CLASS(uMoviecutGUI, uAppGUI, 0);

namespace {
s32 readValue(s32 value) { return value == 999 ? -1 : value; }
}  // namespace

void uMoviecutGUI::play(s32 row, bool flag, s32 first, s32 second, s32 third) {
    mRow = row;
    mStoredFlag = flag;
    mValues[0] = readValue(first);
    mValues[1] = readValue(second);
    mValues[2] = readValue(third);
    mPlayLeft = mWorkFrames;
    mRno = (mRno & ~0xFFu) | 1u;
}

void uMoviecutGUI::move() {
    uAppGUI::move();
    if (mPlayLeft > 0 && --mPlayLeft == 0) mRno &= ~0xFFu;
}

uMovieTextureDraw* uMoviecutGUI::getTextureDraw() const {
    cUnit* unit = mTextureDraw.get();
    return unit != nullptr && unit->isKindOf(&uMovieTextureDraw::DTI) ? static_cast<uMovieTextureDraw*>(unit) : nullptr;
}

uMovieTextureDraw* uMoviecutGUI::showTexture(rTexture* texture) {
    if (uMovieTextureDraw* old = getTextureDraw()) old->requestDelete();
    mTextureDraw.set(nullptr);
    sUnit* units = sUnit::getInstance();
    if (units == nullptr) return nullptr;
    KxAllocator* allocator = kxAllocatorOf(&uMovieTextureDraw::DTI);
    void* block = allocator != nullptr
                      ? allocator->allocTagged(sizeof(uMovieTextureDraw), 16, uMovieTextureDraw::DTI.getId())
                      : nullptr;
    if (block == nullptr) return nullptr;
    auto* quad = ::new (block) uMovieTextureDraw(texture);
    if (!units->addUnit(sAppUnit::LINE_GUI, quad, 0)) {
        kxDelete(quad);
        return nullptr;
    }
    mTextureDraw.set(quad);
    return quad;
}
