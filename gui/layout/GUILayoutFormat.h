#pragma once
// The records of a GUI layout file as they are used in place once loaded:
// every 8-byte slot of the file (an offset or index in its low half) holds
// a pointer after relocation, null where the file stored -1.
#include "core/math/KxHermiteCurve.h"
#include "gui/system/sGUI.h"
#include "platform/types.h"

class KxDTI;
class cResource;
class rGUI;

namespace nGUI {

inline constexpr u32 LAYOUT_MAGIC = 0x00495547;  // "GUI" and a zero byte
inline constexpr u32 LAYOUT_VERSION = 0x22715;
inline constexpr u32 LAYOUT_HEADER_SIZE = 424;
inline constexpr u32 NONE = 0xFFFFFFFFu;

using BoundProperty = const sGUI::PropertyEntry*;

struct Key {
    static constexpr u32 FRAME_MASK = 0xFFFFFF;
    static constexpr u32 KIND_SHIFT = 24;
    static constexpr u32 KIND_CURVE = 8;

    u32 mFrameKind;
    u32 mUnused;
    const KxHermiteCurve* mpCurve;  // kind 8 only

    u32 getFrame() const { return mFrameKind & FRAME_MASK; }
    u32 getKind() const { return mFrameKind >> KIND_SHIFT; }
};

// A value slot: a pointer into a pool, a string, or the value itself.
union ParamValue {
    const void* mpData;
    const char* mpText;
    u64 mInline;
};

struct StaticParam {
    BoundProperty mpProperty;
    u8 mType;
    u8 mFlags;
    u8 mUnused[6];
    const char* mpName;
    ParamValue mValue;
};

struct KeyedParam {
    BoundProperty mpProperty;
    u8 mType;
    u8 mKeyCount;
    u16 mUnused;
    u32 mInstanceId;
    const char* mpName;
    const Key* mpKeys;
    ParamValue mValues;  // type 6: key-count text pointers
};

struct Sequence {
    u32 mId;
    u32 mFrameCount;
    const char* mpName;
};

struct ParamSet {
    u16 mLoop;
    u8 mStaticCount;
    u8 mKeyedCount;
    u16 mLoopStartFrame;
    u16 mLoopEndFrame;
    StaticParam* mpStatic;
    KeyedParam* mpKeyed;
};

struct Object {
    u32 mId;
    u8 mStaticCount;
    u8 mKeyedMax;
    u8 mUnused[2];
    u32 mNextSibling;  // relative to the animation's first object, NONE for none
    u32 mFirstChild;
    const char* mpName;
    KxDTI* mpClass;
    StaticParam* mpStatic;
    ParamSet* mpParamSets;
    const void* mpExtra;
};

struct Animation {
    u32 mId;
    u16 mObjectCount;
    u16 mSequenceCount;
    u16 mDrawableCount;
    u16 mKeyedSlotCount;
    u32 mFirstObject;
    const char* mpName;
    Sequence* mpSequences;
};

struct Instance {
    u32 mId;
    u32 mUnused0;
    u32 mNextSibling;  // instance table index, NONE for none
    u32 mFirstChild;
    u32 mStartCount;
    u32 mUnused1;
    const char* mpName;
    KxDTI* mpClass;
    StaticParam* mpStart;
    const void* mpExtra;
};

struct Wait;
struct Branch;
struct Call;

struct FlowRecord {
    enum Kind : u32 { JUMP = 0, RETURN = 1, STATE = 2, WAIT = 3, BRANCH = 4, CALL = 5 };
    u32 mId;
    u32 mKind;
    u8 mUnused[8];
    const char* mpName;
    union {
        FlowRecord* mpJump;
        u64 mStateIndex;
        Wait* mpWait;
        Branch* mpBranch;
        Call* mpCall;
    };
};

struct Action {
    u32 mKind;
    u32 mId;
    u32 mOperand;
    u32 mUnused;
    const char* mpName;
};

struct State {
    u32 mUnused0;
    u32 mEndTime;
    u32 mTrackCount;
    u32 mFirstTrack;
    u32 mActionCount;
    u32 mTransitionKind;
    u32 mTransitionOperand;
    u32 mUnused1;
    FlowRecord* mpNext;
    Action* mpActions;
};

struct Wait {
    u32 mCount;
    u32 mUnused;
    FlowRecord** mpEntries;
};

struct Condition {
    s32 mValue;
    u32 mOperator;
    u32 mId;
};

struct BranchEntry {
    u32 mKind;
    u32 mConditionCount;
    FlowRecord* mpTarget;
    Condition* mpConditions;
};

struct Branch {
    u32 mCount;
    u32 mUnused;
    BranchEntry* mpEntries;
};

struct Call {
    FlowRecord* mpCalled;
    FlowRecord* mpReturn;
};

struct Variable {
    u32 mId;
    u32 mUnused0;
    const char* mpName;
    KxDTI* mpClass;
    union {
        s32 mInitInt;
        f32 mInitFloat;
    };
    union {
        s32 mMinInt;
        f32 mMinFloat;
    };
    union {
        s32 mMaxInt;
        f32 mMaxFloat;
    };
    u32 mUnused1;
};

struct Texture {
    static constexpr u32 KIND_MASK = 0x3;
    static constexpr u32 KIND_RENDER_TARGET = 1;
    static constexpr u32 SIZE_CHANGED = 0x4;

    u32 mId;
    u32 mFlags;
    f32 mBlock[6];
    f32 mWidth;
    f32 mHeight;
    cResource* mpTexture;
    const char* mpPath;
    const char* mpSecond;
};

// Fonts, messages and referenced layouts.
struct ResourceRecord {
    cResource* mpResource;
    u32 mId;
    u32 mUnused;
    const char* mpPath;
};

struct ResourceReference {
    u32 mUnused;
    u32 mClassId;
    cResource* mpResource;
    const char* mpPath;
};

struct ExtraRecord {
    u8 mData[48];
    const char* mpText;
};

struct Header {
    u32 mMagic;
    u32 mVersion;
    u32 mUnused0;
    u32 mFlags;
    u64 mLayoutKey;
    u32 mNextInstanceId;
    u32 mIdCounter[2];
    u32 mRootFirstChild;
    u32 mAnimationCount;
    u32 mSequenceCount;
    u32 mObjectCount;
    u32 mParamSetCount;
    u32 mStaticCount;
    u32 mKeyedCount;
    u32 mKeyCount;
    u32 mInstanceCount;
    u32 mFlowCount;
    u32 mStateCount;
    u32 mWaitCount;
    u32 mBranchCount;
    u32 mCallCount;
    u32 mActionCount;
    u32 mWaitEntryCount;
    u32 mBranchEntryCount;
    u32 mUnused1;
    u32 mVariableCount;
    u32 mTextureCount;
    u32 mFontCount;
    u32 mFileObjectCount;
    u32 mMessageCount;
    u32 mLayoutCount;
    u32 mResourceCount;
    u32 mExtraCount;
    u32 mExecuteTrackCount;
    u32 mVertexBlockSize;
    u32 mSettings;
    u32 mWidth;
    u32 mHeight;
    FlowRecord* mpStartFlow;
    Animation* mpAnimations;
    Sequence* mpSequences;
    Object* mpObjects;
    ParamSet* mpParamSets;
    StaticParam* mpStatic;
    KeyedParam* mpKeyed;
    Instance* mpInstances;
    FlowRecord* mpFlows;
    State* mpStates;
    Wait* mpWaits;
    Branch* mpBranches;
    Call* mpCalls;
    Action* mpActions;
    FlowRecord** mpWaitEntries;
    Condition* mpConditions;
    BranchEntry* mpBranchEntries;
    Variable* mpVariables;
    Texture* mpTextures;
    ResourceRecord* mpFonts;
    const u8* mpFileObjects;
    ResourceRecord* mpMessages;
    ResourceRecord* mpLayouts;
    ResourceReference* mpResources;
    ExtraRecord* mpExtras;
    const char* mpStrings;
    Key* mpKeys;
    const u8* mpBools;
    const u8* mpValues;
    const u8* mpVectors;
    const u8* mpData;
    KeyedParam* mpExecuteTracks;
    const u8* mpVertexBlock;
};

static_assert(sizeof(StaticParam) == 32 && sizeof(KeyedParam) == 40 && sizeof(Key) == 16);
static_assert(sizeof(Animation) == 32 && sizeof(Sequence) == 16 && sizeof(Object) == 56);
static_assert(sizeof(ParamSet) == 24 && sizeof(Instance) == 56 && sizeof(FlowRecord) == 32);
static_assert(sizeof(State) == 48 && sizeof(Wait) == 16 && sizeof(Branch) == 16 && sizeof(BranchEntry) == 24);
static_assert(sizeof(Condition) == 12 && sizeof(Call) == 16 && sizeof(Action) == 24 && sizeof(Variable) == 40);
static_assert(sizeof(Texture) == 64 && sizeof(ResourceRecord) == 24 && sizeof(ResourceReference) == 24);
static_assert(sizeof(ExtraRecord) == 56 && sizeof(Header) == LAYOUT_HEADER_SIZE);

}  // namespace nGUI
