#pragma once
// cGUIObjPairReasoningTopicText: the topic text of pair reasoning. A newly
// marked character starts mTextSizeOffset units larger on every side and
// shrinks to its glyph over two time units, along the zoom's curve (0
// linear, 1 ease-in, 2 ease-out, 3 ease-in-out).
#include "core/math/KxRect.h"
#include "game/util/cInterpolator.h"
#include "gui/object/cGUIObjMessage.h"

class cGUIObjPairReasoningTopicText : public cGUIObjText {
    KX_DECLARE_CLASS(cGUIObjPairReasoningTopicText)

public:
    static constexpr f32 ZOOM_DURATION = 2.0f;

    void buildPropertyList(KxPropertyList& list) override;
    void update(f32 delta) override;

    // Starts the zoom onto a character's glyph rectangle.
    void startZoom(const KxRect& glyph);
    // The rectangle the zoomed glyph is drawn in now.
    KxRect getZoomRect() const { return mZoom.getValue(); }
    // Advances the zoom, clamped to its duration, unless it is paused.
    void advanceZoom(f32 step);
    void setZoomCurve(s32 kind) { mZoom.mKind = kind; }
    void setZoomPaused(bool paused) { mZoomPaused = paused; }

    s32 mTextSizeOffset = 10;

private:
    cInterpolator<KxRect> mZoom;
    bool mZoomPaused = false;
};
