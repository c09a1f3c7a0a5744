#pragma once
// uFacial: plays a facial animation on an animated model's face. A facial
// pattern source gives, per joint channel, a base pose and one pose per
// facial pattern; the animation's tracks give each pattern's weight and the
// angles of the two eyes over time. Every frame the unit writes the blended
// local poses into the model's joints, turns the eye joints, has the model
// refresh its matrices and advances its frame. It draws nothing.
//
// The model is held through a unit reference (cleared when the model dies)
// and only an animated model is taken; the pattern is taken only from a
// resource that implements uFacialPatternSource, whose element counts bound
// every pattern read.
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxVector.h"

class cResource;
class rFacialAnimation;
class uModel;
class uFacialPatternSource;

class uFacial : public cUnit {
    KX_DECLARE_CLASS(uFacial)

public:
    static constexpr u32 DRAW_MODE = 1;
    static constexpr f32 WEIGHT_EPSILON = 1e-9f;

    enum Usage : u8 { USAGE_ROTATION = 0, USAGE_TRANSLATION = 1, USAGE_SCALE = 2 };
    // Kinds whose data holds one value per pattern (with the usage named).
    static constexpr u8 KIND_PER_PATTERN_ROTATION = 3;
    static constexpr u8 KIND_PER_PATTERN_VECTOR = 1;

    // One joint channel of the pattern data.
    struct PatternRecord {
        u8 mKind;
        u8 mUsage;
        u8 mUnused;
        u8 mJointNo;
        u8 mUnread[12];
        u64 mData;  // address of quaternions (rotation) or float triples
    };
    // The pose the base pass left, per pattern record.
    struct BasePose {
        KxQuaternion mRotation;
        KxVector3 mTrans;
        KxVector3 mScale;
    };

    uFacial();
    ~uFacial() override;

    void buildPropertyList(KxPropertyList& list) override;
    void init() override {}
    void move() override;
    void draw(cDraw&) override {}
    // The animation's file name (after the last backslash); the class name without one.
    const char* getName() override;

    // Only a uModel (or derived) is stored; anything else stores null.
    void setModelObject(KxObject* object);
    uModel* getModel() const;
    cResource* getPattern() const { return mpPattern; }
    // Holds the new resource (a counted reference) and rebuilds the buffers;
    // a pattern resource that is no pattern source is held as null.
    void setPattern(cResource* pattern);
    void setAnimation(cResource* animation);
    rFacialAnimation* getAnimation() const { return mpAnimation; }
    // Stores the frame and seeks every key cursor to it.
    void setFrame(f32 frame);
    f32 getFrame() const { return mFrame; }
    s32 getEyeJointNumRight() const;
    s32 getEyeJointNumLeft() const;
    const s32* getKeyCursors() const { return mpKeyCursors; }
    const BasePose* getBasePoses() const { return mpBasePose; }
    u32 getBasePoseNum() const { return mBasePoseNum; }

    // The work buffers for the held pattern and animation.
    void rebuild();
    // Base pass, then the pattern weights, into the model's joints.
    void applyPatterns(uModel& model);
    // Turns the eye joints by the eye tracks.
    void driveEyes(uModel& model);
    // Element 0 of every record of this joint number, written unchanged.
    void resetJointFromPattern(uModel& model, s32 jointNo);

    f32 mSpeed = 1.0f;
    bool mLoop = true;
    bool mPause = false;

private:
    void freeBuffers();
    void advanceFrame();
    void driveEye(uModel& model, s32 jointNo, u32 trackX, u32 trackY);
    // Element `index` of a record's data; null past its element count.
    const f32* element(u32 record, u32 index) const;

    KxObject* getModelValue() const;
    cResource* getAnimationValue() const;

    cUnitRef mModel;
    cResource* mpPattern = nullptr;
    const uFacialPatternSource* mpPatternSource = nullptr;
    rFacialAnimation* mpAnimation = nullptr;
    BasePose* mpBasePose = nullptr;
    u32 mBasePoseNum = 0;
    f32 mFrame = 0.0f;
    s32* mpKeyCursors = nullptr;
    u32 mKeyCursorNum = 0;
};
static_assert(sizeof(uFacial::PatternRecord) == 24);
static_assert(sizeof(uFacial::BasePose) == 48);

// What a facial pattern resource offers uFacial: its records and, per
// record, how many elements its data holds (element 0 the base value,
// element p the value of pattern p).
class uFacialPatternSource {
public:
    virtual ~uFacialPatternSource() = default;
    virtual u32 getPatternRecordNum() const = 0;
    virtual const uFacial::PatternRecord* getPatternRecord(u32 index) const = 0;
    virtual u32 getPatternElementNum(u32 index) const = 0;
};
