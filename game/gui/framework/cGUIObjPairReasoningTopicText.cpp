#include "game/gui/framework/cGUIObjPairReasoningTopicText.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(cGUIObjPairReasoningTopicText, cGUIObjText, 0);

void cGUIObjPairReasoningTopicText::buildPropertyList(KxPropertyList& list) {
    cGUIObjText::buildPropertyList(list);
    list.add(KxProperty::field(this, "mTextSizeOffset", KX_PROP_TYPE_S32, &mTextSizeOffset));
}

void cGUIObjPairReasoningTopicText::update(f32 delta) {
    advanceZoom(delta);
    cGUIObjText::update(delta);
}

void cGUIObjPairReasoningTopicText::advanceZoom(f32 step) {
    if (mZoomPaused) return;
    mZoom.mTime = std::min(mZoom.mTime + step, mZoom.mDuration);
}

void cGUIObjPairReasoningTopicText::startZoom(const KxRect& glyph) {
    const s32 grow = mTextSizeOffset;
    mZoom.mTime = 0.0f;
    mZoom.mDuration = ZOOM_DURATION;
    mZoom.mEnd = glyph;
    mZoom.mStart = {glyph.left - grow, glyph.top - grow, glyph.right + grow, glyph.bottom + grow};
}
