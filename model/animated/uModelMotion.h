#pragma once
// uModel::Motion: one motion layer of an animated model (least form). It
// holds what the model hands to each layer when it sets a model resource:
// the per-joint work array of the motion system, the layer's share of the
// key-frame work block, and the state bit that asks the layer to bind its
// motion again. Playing, advancing and blending motions come with the layers.
#include "core/object/KxObject.h"
#include "model/KxTrackCursor.h"

class uModelMotion : public KxObject {
    KX_DECLARE_CLASS(uModelMotion)

public:
    static constexpr u16 NO_MOTION = 0xFFFF;
    // mState bits.
    static constexpr u16 STATE_AT_END_NEXT = 1u << 0;
    static constexpr u16 STATE_REBIND = 1u << 1;
    static constexpr u16 STATE_ENDED = 1u << 2;

    // The motion system's work data of one joint: the cursors of its
    // rotation, translation and scale channels and their weight bits.
    struct JointWork {
        KxTrackCursor mRotation;
        KxTrackCursor mTranslation;
        KxTrackCursor mScale;
        u32 mFlags;
    };
    // One key-frame channel: the current key, its value and the previous one.
    struct KeyFrameWork {
        u32 mKey;
        u32 mValue;
        u32 mPrevious;
    };
    static_assert(sizeof(KeyFrameWork) == 12);

    uModelMotion() = default;
    // Frees the joint work array.
    ~uModelMotion() override;

    void buildPropertyList(KxPropertyList& list) override;

    // Frees the joint work array and forgets it.
    void freeJointWork();

    u16 mMotionNo = NO_MOTION;
    u16 mState = 0;
    JointWork* mpJointWork = nullptr;
    KeyFrameWork* mpKeyFrameWork = nullptr;
};
