#pragma once
// cSwingModel: the sway of a model: cSwing's wind parameters with the
// model's swing data (and an optional second one bound as a further
// stream), a depth-bias texture, and the per-draw steps that bind a
// primitive's swing streams, switches and constants. Only rSwingData is
// read as swing data; any other resource draws the model without swing.
#include "physics/secondary/cSwing.h"
#include "physics/secondary/rSwingData.h"

class rTexture;

class cSwingModel : public cSwing {
    KX_DECLARE_CLASS(cSwingModel)

public:
    // One source's part of a draw: its buffer and table, the current
    // primitive's record (null without one, or when the record's vertices
    // lie outside the buffer) and what was bound from it last.
    struct Source {
        const rSwingData* mpData = nullptr;
        nDraw::VertexBuffer* mpBuffer = nullptr;
        bool mExtended = false;
        const rSwingData::Record* mpRecord = nullptr;
        u32 mOffset = 0;
        u32 mStride = 0;
    };
    struct StreamState {
        Source mSwing;
        Source mAfter;
    };

    cSwingModel() = default;
    ~cSwingModel() override;
    cSwingModel(const cSwingModel&) = delete;
    cSwingModel& operator=(const cSwingModel&) = delete;
    void buildPropertyList(KxPropertyList& list) override;

    // The swing data's frequency when one is set, else mFrequencyFactor.
    f32 getFrequency() const override;

    // Counted references: the new one is added before the old one goes.
    void setSwing(cResource* resource);
    void setAfterSwing(cResource* resource);
    cResource* getSwing() const { return mpSwing; }
    cResource* getAfterSwing() const { return mpAfterSwing; }
    // The swing data with a record table, or null (the model draws plainly).
    const rSwingData* getSwingData() const;

    void getStreamState(StreamState& state) const;
    // Both current records become entry `primitive` of their tables, when
    // the table covers it and its `vertexCount` vertices lie in the buffer.
    static void selectPrimitive(StreamState& state, u32 primitive, u32 vertexCount);
    // Whether the current records differ from what was bound last.
    static bool needsRebind(const StreamState& state);
    void bindStreams(cDraw& draw, StreamState& state) const;
    void setupSwitches(cDraw& draw, bool shading, bool shadingVariant, bool secondVariant, bool outsideShadow) const;
    void setupPrimitive(cDraw& draw, const sScene::Box& box, const StreamState& state) const;
    void setupModel(cDraw& draw, const sScene::Box& box) const;
    void setupViewFrame(cDraw& draw) const;
    // Texture slot 966 emptied and swing streams 1 to 3 unbound.
    static void resetStreams(cDraw& draw);

    f32 mShadowDepthBias = 1000.0f;
    cResource* mpSwing = nullptr;
    cResource* mpAfterSwing = nullptr;
    cResource* mpDepthBiasTexture = nullptr;

private:
    static void fillSource(Source& source, const cResource* resource);
    void setupDepthBias(cDraw& draw) const;
};
