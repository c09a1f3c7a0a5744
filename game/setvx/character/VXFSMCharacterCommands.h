#pragma once
// The command classes of the VX set's state-machine character: the
// parameter records its machine files store, plain fields only, so that a
// parameter is copied as one block. Their property lists are the QK set's.
#include "game/setvx/character/uFSMCharacter.h"
#include "world/ai/cAIObject.h"

namespace nVX {

#define KX_VX_COMMAND_CLASS(Name)                             \
    class uFSMCharacter::Name : public cAICopiableParameter { \
        KX_DECLARE_CLASS(Name)                                \
                                                              \
    public:                                                   \
        void buildPropertyList(KxPropertyList& list) override;

KX_VX_COMMAND_CLASS(cAssert)
    const char* getMessage() const { return ""; }
    void setMessage(const KxString&) {}
};

KX_VX_COMMAND_CLASS(cPlaySe)
    u32 mSeType = u32(-1);
    u32 mSeNo = u32(-1);
};

KX_VX_COMMAND_CLASS(cStopLoopSe)
    u32 mSeType = 0;
    u32 mSeNo = u32(-1);
};

KX_VX_COMMAND_CLASS(cSetFace)
    u32 mFace = 0;
};

KX_VX_COMMAND_CLASS(cSetFlag)
    bool mFlag = false;
};

KX_VX_COMMAND_CLASS(cSetVisibility)
    bool mFlag = false;
};

KX_VX_COMMAND_CLASS(cSyncParent)
    bool mFlag = false;
};

KX_VX_COMMAND_CLASS(cSetInterpolation)
    s32 mInterpolationFrame = 0;
};

KX_VX_COMMAND_CLASS(cSetMatAnim)
    u8 mIndex = 0;
};

KX_VX_COMMAND_CLASS(cSetMotion)
    s32 mMotionNo = -1;
    s32 mBlendMotionNo = -1;
    s32 mBlendMotionNo2 = -1;
    s32 mBlendMotionNo3 = -1;
    s32 mTalkingMotion = -1;
    f32 mAngle = 0.0f;
    KxVector3 mSubOffset{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mFrame = -1.0f;
    f32 mSpeed = 1.0f;
    s32 mBlend1InterpolationFrame = -1;
    bool mBlend1Sync = false;
    bool mBlend2Sync = false;
    bool mBlend3Sync = false;
    // The face-override flags handed to the blend setters (no properties).
    bool mUseWaitFacial = true;
    bool mUseTalkFacial = true;
    bool mAllowScriptFrame = true;
    bool mUseConstraint = true;
    bool mAllowTalkingMotion = true;
};

KX_VX_COMMAND_CLASS(cSetParentID)
    u32 mParentID = 0;
};

KX_VX_COMMAND_CLASS(cSetParentNo)
    s32 mParentNo = -1;
};

KX_VX_COMMAND_CLASS(cSetPos)
    s32 mPosNo = -1;
};

KX_VX_COMMAND_CLASS(cSetUsingFlag)
    s16 mFlagType = -1;
    s16 mFlagNo = -1;

    s16 getFlagType() const { return mFlagType; }
    void setFlagType(s16 type) { mFlagType = type; }
};

KX_VX_COMMAND_CLASS(cSpecifyChildAction)
    u32 mChild = 0;
    u32 mAction = 0;
};

KX_VX_COMMAND_CLASS(cStopBgm)
    s32 mBgmNo = -1;
};

KX_VX_COMMAND_CLASS(cUseParentJoint)
    bool mUseParentJoint = false;
};

#undef KX_VX_COMMAND_CLASS

}  // namespace nVX
