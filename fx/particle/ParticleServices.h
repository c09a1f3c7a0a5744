#pragma once
// Least forms of the particle routines of the generator kinds' subsystem
// that the generator base calls when it frees and moves particles; the
// generator kinds replace them with the same inputs and outputs.
#include "core/math/KxVector.h"

struct cParticleNodeBase;
struct cParticleMotionRecord;

// A point set (a strip tracker's points): type, count, the points.
struct cParticlePointSet {
    u8 mType = 0;
    u8 mCount = 0;
    u16 mPad = 0;
    u32 mPad2 = 0;
    KxVector4* mpPoints = nullptr;
};

// Clears the node's in-use bit; a synchronised unit in state 1 or 2 is
// asked to delete itself and the pointer cleared, any other keeps it.
void particleReleaseSynchroUnit(cParticleNodeBase* node);
// Adds v to x, y and z of every point of the set.
void particlePointSetTranslate(cParticlePointSet* points, const KxVector3& v);
// The alpha byte scaled by the 48-byte fade parameter block's distance
// window and view-angle window, never below the block's floor.
u8 particleFadeFactor(const u8* block, f32 distance, const KxVector3& fadeDirection, const KxVector3& viewDirection,
                      u8 alpha);
// The orbit position of the orbit kinds: the record's circle point scaled
// by x and z of `scale`, turned by its plane angles in `order`, plus its base.
void particleOrbitOffset(const cParticleMotionRecord& record, KxVector3& out, const KxVector3& scale, u32 order);
// The same with the circle first turned so that the axis of `axisType`
// points along the record's direction; types above 6 leave it unturned.
void particleOrbitOffsetAligned(const cParticleMotionRecord& record, KxVector3& out, const KxVector3& scale, u32 order,
                                u32 axisType);
