#pragma once
// sCollision::Param: what one collision query looks for and how it is tuned.
// A parameter object is filled by its owner and only read while queries run,
// so one object may serve queries on several threads at once.
#include "core/object/KxObject.h"
#include "core/math/KxVector.h"
#include "geometry/shape/KxShapeValues.h"
#include "physics/collision/sCollision.h"
#include "platform/types.h"

class sCollision::Param : public KxObject {
    KX_DECLARE_CLASS(Param)

public:
    static constexpr u32 EVERY_TYPE = 0x7FFFFFFF;
    static constexpr u32 EVERY_ATTRIBUTE = 0x3FFFFFFF;
    static constexpr u32 TUNING_COUNT = 8;
    static constexpr u32 OPTION_COUNT = 12;

    // The type and attribute filters, the first query count, the group mask,
    // the surface word and the option byte handed to convex casts; every other
    // value takes its default.
    constexpr explicit Param(u32 typeMask = EVERY_TYPE, u32 attributeMask = EVERY_ATTRIBUTE, u32 contactCount = 10,
                             u32 groupMask = 1, u32 surfaceFlags = 0, bool castOption = true)
        : mTypeMask(typeMask),
          mGroupMask(groupMask),
          mAttributeMask(attributeMask),
          mSurfaceFlags(surfaceFlags),
          mTuneCount{contactCount, 3} {
        mOptionFlags[3] = castOption ? 1 : 0;
    }
    // The full argument list of a query's owner: the filters, two query
    // words, the contact count, a subject object and its option, the group
    // mask, the surface word and the cast option. The values this least
    // form does not use yet are kept for the collision system.
    constexpr Param(u32 typeMask, u32 attributeMask, u32 queryWord0, u32 queryWord1, u32 contactCount,
                    const void* subject, bool subjectOption, u32 groupMask, u32 surfaceFlags, bool castOption)
        : Param(typeMask, attributeMask, contactCount, groupMask, surfaceFlags, castOption) {
        mQueryWords[0] = queryWord0;
        mQueryWords[1] = queryWord1;
        mpSubject = subject;
        mSubjectOption = subjectOption;
    }

    // The three masks, and geometry units (option byte 8) on.
    void setFilter(u32 typeMask, u32 attributeMask, u32 groupMask) {
        mTypeMask = typeMask;
        mAttributeMask = attributeMask;
        mGroupMask = groupMask;
        mOptionFlags[8] = 1;
    }
    // The surface word; with keepBit31, bit 31 stays when it is set already.
    void setSurfaceFlags(u32 value, bool keepBit31) {
        mSurfaceFlags = keepBit31 && (mSurfaceFlags & 0x80000000u) != 0 ? value | 0x80000000u : value;
    }
    // Every setting of `source` but its ignored owner, its second
    // notification and option byte 6; the w words of the shape's points and
    // motion become 0.
    void copy(const Param& source);
    bool isSegmentMode() const { return mShapeMode == SHAPE_SEGMENT; }
    bool isSphereMode() const { return mShapeMode == SHAPE_SPHERE; }
    const KxVector3* getSegment() const { return mSegment; }
    const KxVector4* getSphere() const { return &mSphere; }
    const KxVector3* getMotion() const { return &mMotion; }
    // Through the class record, with every default; null without memory.
    static Param* create();

    // The three filter words; the flag is kept with them.
    void setFilter(u32 typeMask, u32 attributeMask, u32 groupMask, bool filterOption) {
        mTypeMask = typeMask;
        mAttributeMask = attributeMask;
        mGroupMask = groupMask;
        mFilterOption = filterOption;
    }
    // The unit the query is made for (its own shapes are not hits).
    void setIgnoreOwner(const void* owner) { mpIgnoreOwner = owner; }

    // ---- Static-body queries ----
    using HitReport = void (*)(void* user, const SbcInfo& hit, u64 userValue);
    using RecordHitReport = void (*)(void* user, const ScrCollisionInfoBase& record, const SbcInfo& hit,
                                     u64 userValue);
    static constexpr u32 SHAPE_NONE = 0;
    static constexpr u32 SHAPE_SEGMENT = 1;
    static constexpr u32 SHAPE_SPHERE = 2;

    // With a user set: the first report, or the second when only it is set.
    void notify(const ScrCollisionInfoBase& record, const SbcInfo& hit) const;
    using HitFilter = bool (*)(void* object, const SbcInfo& hit, u64 value);

    u32 mTypeMask;       // a candidate counts when its type word AND this is non-zero
    u32 mGroupMask;      // bit g selects group tree g
    u32 mAttributeMask;  // tested against the attribute word of every hit triangle
    u32 mSurfaceFlags;   // surface-class word of the contact and adjust-position queries
    u32 mTuneCount[2];   // counts of the contact and adjust-position queries
    // Tolerances of the same queries; the first is the margin of convex casts.
    f32 mTuning[TUNING_COUNT] = {0.1f, 0.0f, 0.0f, 0.001f, 5.0f, 0.1f, 0.25f, 0.0f};
    u8 mOptionFlags[OPTION_COUNT] = {0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1};
    u32 mQueryWords[2] = {};
    const void* mpSubject = nullptr;
    const void* mpIgnoreOwner = nullptr;
    bool mSubjectOption = false;
    bool mFilterOption = false;

    // Which bodies a static-world query walks: bit 0 moving ones, bit 1
    // still ones and bodies without a move matrix, bit 2 static bodies at
    // all, bit 3 scroll-collision geometry units (with option byte 8).
    u32 mTargetFlags = 15;
    // Asked for each candidate hit that passed every other test; false drops it.
    void* mpFilterObject = nullptr;
    HitFilter mpFilterFunc = nullptr;
    u64 mFilterValue = 0;
    // What mpExclude names: 0 nothing, 1 a static body (mpExcludeParts one of
    // its parts), 2 a geometry unit, 3 a skin mesh, 4 a height field.
    u32 mExcludeKind = 0;
    const void* mpExclude = nullptr;
    const void* mpExcludeParts = nullptr;
    // The segment query's second triangle test.
    u8 mFlgAltTriangleTest = 0;

    // Mode of the surface classification of hits.
    u32 mSurfaceMode = 0;
    void* mpNotifyObject = nullptr;
    HitReport mpNotifyFunc = nullptr;
    RecordHitReport mpNotifyFunc2 = nullptr;
    u64 mNotifyValue = 0;
    // The shape of the scroll-collision and adjust-position queries: a
    // segment from its start to its end, or a sphere (centre, radius in w)
    // moving by mMotion.
    u32 mShapeMode = SHAPE_NONE;
    KxVector3 mSegment[2];
    KxVector4 mSphere;
    KxVector3 mMotion;
    // Distance the adjustment keeps from surfaces.
    f32 mSkin = 0.1f;
    // Enables the adjustment's final vertical correction.
    u8 mEnableVertical = 1;
    // The adjust sweep's switches: slides along walls (limited to walls whose
    // attribute misses the third mask with the attribute test, and held on
    // ground with the ground byte), slides on ground when leaving the mode
    // row, a settle sweep down after a wall with the snap byte, and the
    // settle pass at all.
    u8 mAdjustWallSlide = 0;
    u8 mAdjustWallSlideAttribute = 0;
    u8 mAdjustWallSlideGround = 0;
    u8 mAdjustGroundSlide = 0;
    u8 mAdjustSnapOnWalls = 0;
    u8 mAdjustSettle = 1;
    // Below this cosine between the slid and the asked-for motion a wall
    // slide counts as a corner (with flag bit 31).
    f32 mAdjustCornerCos = 0.0f;
    // The plane filter of collectShapeTriangles: with the flag set, a
    // triangle whose world normal n gives n . mPlaneNormal at or above the
    // threshold is left out.
    bool mPlaneFilter = false;
    KxVector3 mPlaneNormal{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mPlaneThreshold = 0.0f;
};

// The parameters of the queries that bring none of their own: the default
// filters and tolerances. Constant-initialised, so it is complete before any
// code runs.
extern sCollision::Param kxCollisionDefaultParam;
