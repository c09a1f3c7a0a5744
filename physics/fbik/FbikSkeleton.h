#pragma once
// The FBIK skeleton a full-body IK unit poses: whether a model can serve as
// one, and its joints' local transforms derived back from their world
// matrices once the set-up has placed them.
#include "model/animated/uModel.h"

// False for no model or one that lacks a joint the set-up writes.
bool fbikSkeletonIsComplete(const uModel* skeleton);
// Normalises every joint's rotation rows, then sets each joint's mQuat and
// mTrans from its world matrix in its parent's (a root's in unitWorld with
// normalised rows).
void fbikDeriveJointLocals(uModel& skeleton, const KxMatrix44& unitWorld);
