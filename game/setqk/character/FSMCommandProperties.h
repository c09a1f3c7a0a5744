#pragma once
// The property lists of the state-machine characters' command classes.
// Both episode sets store the same parameter layout in their machine files,
// so each set's command class builds its list through these templates over
// its own fields.
#include "core/property/KxPropertyList.h"
#include "world/ai/cAIObject.h"

// Opens the command class `Name` of the uFSMCharacter of the namespace it
// stands in; its property list is nFSMCommand::`addProperties`.
#define KX_FSM_COMMAND_CLASS(Name, addProperties)                                                     \
    class uFSMCharacter::Name : public cAICopiableParameter {                                          \
        KX_DECLARE_CLASS(Name)                                                                         \
                                                                                                       \
    public:                                                                                            \
        void buildPropertyList(KxPropertyList& list) override { nFSMCommand::addProperties(list, *this); }

namespace nFSMCommand {

template <class T>
void addSe(KxPropertyList& list, T& p) {
    list.add(KxProperty::field(&p, "mSeType", KX_PROP_TYPE_U32, &p.mSeType));
    list.add(KxProperty::field(&p, "mSeNo", KX_PROP_TYPE_U32, &p.mSeNo));
}

template <class T>
void addFlag(KxPropertyList& list, T& p) {
    list.add(KxProperty::field(&p, "mFlag", KX_PROP_TYPE_BOOL, &p.mFlag));
}

// The one-field lists.
#define KX_FSM_COMMAND_FIELD(Function, Name, Type)                                  \
    template <class T>                                                             \
    void Function(KxPropertyList& list, T& p) {                                    \
        list.add(KxProperty::field(&p, #Name, Type, &p.Name));                     \
    }
KX_FSM_COMMAND_FIELD(addSetFace, mFace, KX_PROP_TYPE_U32)
KX_FSM_COMMAND_FIELD(addSetInterpolation, mInterpolationFrame, KX_PROP_TYPE_S32)
KX_FSM_COMMAND_FIELD(addSetMatAnim, mIndex, KX_PROP_TYPE_U8)
KX_FSM_COMMAND_FIELD(addSetParentID, mParentID, KX_PROP_TYPE_U32)
KX_FSM_COMMAND_FIELD(addSetParentNo, mParentNo, KX_PROP_TYPE_S32)
KX_FSM_COMMAND_FIELD(addSetPos, mPosNo, KX_PROP_TYPE_S32)
KX_FSM_COMMAND_FIELD(addStopBgm, mBgmNo, KX_PROP_TYPE_S32)
KX_FSM_COMMAND_FIELD(addUseParentJoint, mUseParentJoint, KX_PROP_TYPE_BOOL)
#undef KX_FSM_COMMAND_FIELD

// The QK set's parent joint, with its scale.
template <class T>
void addUseParentJointScale(KxPropertyList& list, T& p) {
    addUseParentJoint(list, p);
    list.add(KxProperty::field(&p, "mUseParentJointScale", KX_PROP_TYPE_BOOL, &p.mUseParentJointScale));
}

// The QK set's camera command.
template <class T>
void addPlayCamera(KxPropertyList& list, T& p) {
    list.add(KxProperty::field(&p, "mCutNo", KX_PROP_TYPE_U32, &p.mCutNo));
    list.add(KxProperty::field(&p, "mPlayType", KX_PROP_TYPE_U32, &p.mPlayType));
}

template <class T>
void addSetMotion(KxPropertyList& list, T& p) {
    list.add(KxProperty::field(&p, "mMotionNo", KX_PROP_TYPE_S32, &p.mMotionNo));
    list.add(KxProperty::field(&p, "mBlendMotionNo", KX_PROP_TYPE_S32, &p.mBlendMotionNo));
    list.add(KxProperty::field(&p, "mBlendMotionNo2", KX_PROP_TYPE_S32, &p.mBlendMotionNo2));
    list.add(KxProperty::field(&p, "mBlendMotionNo3", KX_PROP_TYPE_S32, &p.mBlendMotionNo3));
    list.add(KxProperty::field(&p, "mTalkingMotion", KX_PROP_TYPE_S32, &p.mTalkingMotion));
    list.add(KxProperty::field(&p, "mAngle", KX_PROP_TYPE_F32, &p.mAngle));
    list.add(KxProperty::field(&p, "mSubOffset", KX_PROP_TYPE_VECTOR3, &p.mSubOffset));
    list.add(KxProperty::field(&p, "mFrame", KX_PROP_TYPE_F32, &p.mFrame));
    list.add(KxProperty::field(&p, "mSpeed", KX_PROP_TYPE_F32, &p.mSpeed));
    list.add(KxProperty::field(&p, "mBlend1InterpolationFrame", KX_PROP_TYPE_S32, &p.mBlend1InterpolationFrame));
    list.add(KxProperty::field(&p, "mBlend1Sync", KX_PROP_TYPE_BOOL, &p.mBlend1Sync));
    list.add(KxProperty::field(&p, "mBlend2Sync", KX_PROP_TYPE_BOOL, &p.mBlend2Sync));
    list.add(KxProperty::field(&p, "mBlend3Sync", KX_PROP_TYPE_BOOL, &p.mBlend3Sync));
    list.add(KxProperty::field(&p, "mAllowScriptFrame", KX_PROP_TYPE_BOOL, &p.mAllowScriptFrame));
    list.add(KxProperty::field(&p, "mUseConstraint", KX_PROP_TYPE_BOOL, &p.mUseConstraint));
    list.add(KxProperty::field(&p, "mAllowTalkingMotion", KX_PROP_TYPE_BOOL, &p.mAllowTalkingMotion));
}

template <class T>
void addSetUsingFlag(KxPropertyList& list, T& p) {
    list.add(KxProperty::accessor<&T::getFlagType, &T::setFlagType>(&p, "mFlagType", KX_PROP_TYPE_S16));
    list.add(KxProperty::field(&p, "mFlagNo", KX_PROP_TYPE_S16, &p.mFlagNo));
}

template <class T>
void addSpecifyChildAction(KxPropertyList& list, T& p) {
    list.add(KxProperty::field(&p, "mChild", KX_PROP_TYPE_U32, &p.mChild));
    list.add(KxProperty::field(&p, "mAction", KX_PROP_TYPE_U32, &p.mAction));
}

template <class T>
void addAssert(KxPropertyList& list, T& p) {
    list.add(KxProperty::accessor<&T::getMessage, &T::setMessage>(&p, "mMessage", KX_PROP_TYPE_STRING));
}

}  // namespace nFSMCommand
