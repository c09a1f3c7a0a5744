#pragma once
// Least forms of the particle routines of the generator kinds' subsystem
// that the generator base calls when it frees and moves particles; the
// generator kinds replace them with the same inputs and outputs.
#include "core/math/KxVector.h"

struct cParticleNodeBase;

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
