#pragma once
// uModel: the animated model unit, a model unit whose model resource has
// joints. Setting a model builds one joint record per joint with its bind
// pose, the evaluation order of the joints, the work memory of the motion
// layers, the cross-fade sources and the model's block of the scene's joint
// palette; game code, constraints, lights and effects address the joints by
// joint number through the model resource's joint-number map. Every update
// binds the motions its layers were asked to play, blends the layers into
// the joints' local poses (with the cross-fades of motion changes), moves
// the unit by the root tracks and evaluates the joints' world matrices.
//
// uModel::Joint is the joint record, uModel::Constraint the interface of
// what a constraint unit attaches to a joint, uModel::JointDAGNode a
// registered record the model never makes.
#include "core/container/KxArray.h"
#include "core/math/KxColor.h"
#include "core/math/KxEaseCurve.h"
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"
#include "model/animated/uModelMotion.h"
#include "model/draw/uBaseModel.h"
#include "model/resource/rMotionList.h"
namespace nDraw {
class Texture;
}  // namespace nDraw

class uModel : public uBaseModel {
    KX_DECLARE_CLASS(uModel)

public:
    class Joint;
    class Constraint;
    class JointDAGNode;
    using Motion = uModelMotion;

    // A pose captured for a cross-fade.
    struct JointBlendSource {
        s32 mOwner;  // the layer that fades it out; -1: none
        u32 mFlags;
        u32 mPadding[2];
        KxQuaternion mQuat;
        KxVector3 mTrans;
        KxVector3 mScale;
    };
    static_assert(sizeof(JointBlendSource) == 64);

    static constexpr u32 LAYER_NUM = 8;
    static constexpr u32 MOTION_LIST_NUM = 16;
    static constexpr u32 DEFAULT_BLEND_NUM = 4;
    static constexpr u32 KEY_FRAME_CHANNELS = 4;
    static constexpr u32 DRAW_MODE = 0x1827;
    static constexpr u8 NO_JOINT = 255;
    static constexpr u8 NO_CALC_NO = 255;
    // mModelStatus: the joint world matrices have been evaluated since the
    // model resource was set.
    static constexpr u32 STATUS_JOINTS_EVALUATED = 1;
    // mMotionCalcFlag bits read by the joint evaluation: the motion has
    // scale tracks; with it, evaluate with the unit's scale, or plainly.
    static constexpr u32 CALC_SCALE_TRACKS = 1u << 6;
    static constexpr u32 CALC_UNIT_SCALE = 1u << 14;
    static constexpr u32 CALC_PLAIN = 1u << 20;
    // Persistent bits: run the joint constraints, evaluate without the joints'
    // scale, evaluate no joint matrices, reset the pose to identity.
    static constexpr u32 CALC_CONSTRAINTS = 1u << 24;
    static constexpr u32 CALC_NO_SCALE = 1u << 26;
    static constexpr u32 CALC_NO_MATRICES = 1u << 27;
    static constexpr u32 CALC_IDENTITY_RESET = 1u << 28;
    // The layers' attribute bits (recomputed every update); a track gave a
    // joint an adjustment type; some active layer has a motion; always use
    // the full pose evaluation.
    static constexpr u32 CALC_LAYER_BITS = 0xFFFFFF;
    static constexpr u32 CALC_JOINT_TYPES = 1u << 25;
    static constexpr u32 CALC_HAS_MOTION = 1u << 29;
    static constexpr u32 CALC_ALWAYS_FULL = 1u << 31;
    // Any of these selects the full pose evaluation: scale tracks, mirroring,
    // motion flag bit 0, joint types, and the explicit request.
    static constexpr u32 CALC_FULL_EVALUATION = (1u << 6) | (1u << 8) | (1u << 14) | CALC_JOINT_TYPES | CALC_ALWAYS_FULL;
    // JointBlendSource::mFlags during a binding pass: channels covered at full
    // weight by a higher layer (bits 0-2), capture requested, captured.
    static constexpr u32 SOURCE_COVERED = 0x7;
    static constexpr u32 SOURCE_CAPTURE = 1u << 3;
    static constexpr u32 SOURCE_CAPTURED = 1u << 4;
    // updateWorldMatrixWithFlags: only constraint paths and no bounds; no
    // constraints; only the unit's own world matrix; every joint but no
    // bounds (for a model that is never drawn).
    static constexpr u32 UPDATE_CONSTRAINT_PATHS = 1u << 0;
    static constexpr u32 UPDATE_NO_CONSTRAINTS = 1u << 1;
    static constexpr u32 UPDATE_UNIT_ONLY = 1u << 2;
    static constexpr u32 UPDATE_NO_BOUNDS = 1u << 3;
    // The unit flag word's view bit of the skin-update viewport.
    static constexpr u32 SKIN_UPDATE_VIEW = 1u << 9;
    enum SkinTexture : u32 { SKIN_POSITION, SKIN_WORK, SKIN_NORMAL, SKIN_POSITION2, SKIN_TEXTURE_NUM };

    uModel();
    ~uModel() override;

    void buildPropertyList(KxPropertyList& list) override;
    // The world matrix of the joint with this number; the unit's own for a
    // negative number or one that names no joint.
    const KxMatrix44* getJointMatrix(s32 jointNo);
    const KxMatrix44* getWorldMatrix(s32 jointNo) override { return getJointMatrix(jointNo); }
    // What a joint's local transform is taken against: its parent's world
    // matrix, or the model's own for a root.
    const KxMatrix44& getParentMatrix(const Joint& joint) const;
    // Moves the unit and every joint's world position.
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    // Builds (or keeps) the joints for another model resource; null releases them.
    void setModel(rModel* model) override;
    void requestJointDependencyUpdate() { mJointDependencyRequest = true; }

    // One update: the view mask, the motion update, the local and world matrices.
    void move() override;
    // The unit's local matrix, then the joint adjustment while
    // mHasAdjustJoint is set, then the cross-fades toward captured poses.
    void updateLocalMatrix() override;
    void updateWorldMatrix() override { updateWorldMatrixWithFlags(0); }
    // The unit's world matrix, then (unless UPDATE_UNIT_ONLY) the joints and the bounds.
    virtual void updateWorldMatrixWithFlags(u32 flags);
    // Starts motion `motionNo` (bits 8-11 the motion-list slot, bits 0-7 the
    // entry; 0xFFFF none) on layer 0, or on `layer`, cross-fading over
    // `interFrame` frames from `startFrame` at `speed` with attribute bits
    // `attr`. False when the motion is not found, the model has no model
    // resource or there is no such layer; the layer then plays nothing.
    virtual bool playMotion(u32 motionNo, f32 interFrame, f32 startFrame, f32 speed, u32 attr);
    virtual bool playMotionLayer(u32 layer, u32 motionNo, f32 interFrame, f32 startFrame, f32 speed, u32 attr);
    // Every joint's local pose back from its world matrix, in index order.
    virtual void updateLocalFromWorld();
    // ---- Joint adjustment (model/adjust/) ----
    // The procedural correction of the pose the layers wrote: the waist
    // lowering on tilted ground, one solver for every joint whose mType names
    // one, the parent-rotation blend of joints with ATTR_INVERSE_BLEND, and
    // the root lowered by mWaistAdjust.
    void adjustJoints();
    // The solver (or none) of joint type `type` for the joint numbered `jointNo`.
    void dispatchJointType(u8 type, const KxMatrix44& reference, u8 jointNo);
    // The joint's rotation turned back by mRotInverseWeight of its parent's.
    void blendParentRotation(Joint& joint);
    // Puts the joint's world position on the ground along the segment from
    // `start` (x, y, z, 1) through it, mHeelHeight short of the ground, turned
    // to the ground's slope with mAnkleAdjust; keeps the contact bits. False
    // when disabled or nothing was hit.
    virtual bool probeFootGround(Joint* joint, KxVector4* start);
    // The empty variant of the probe: false, no effect.
    virtual bool probeFootGroundAlt(Joint* joint, KxVector4* start);
    // The solvers, each given the reference matrix (the local matrix lowered
    // by mWaistAdjust) and the triggering joint's number. Two-bone legs with
    // a hinge axis chosen by the type (the goal on a fourth joint, or on the
    // end joint):
    static void solveLegAxisGoalIK(uModel* model, const KxMatrix44& reference, u8 jointNo, u8 type);
    static void solveLegAxisIK(uModel* model, const KxMatrix44& reference, u8 jointNo, u8 type);
    // A two-bone leg bending in the plane of a hinge vector or a pole point.
    static void solveLegPlaneIK(uModel* model, const KxMatrix44& reference, u8 jointNo, f32 sideSign, f32 bendSign,
                                bool polePoint);
    // Limbs whose goal is given in model space: two bones along X, and three
    // bones solved as an upper or a lower pair.
    static void solveLimbIKModelGoal(uModel* model, const KxMatrix44& reference, u8 jointNo, f32 sign);
    static void solveLimbIKUpperPair(uModel* model, const KxMatrix44& reference, u8 jointNo, f32 sign, f32 bendScale);
    static void solveLimbIKLowerPair(uModel* model, const KxMatrix44& reference, u8 jointNo, f32 sign, f32 bendScale);
    // Two-bone limbs with a goal relative to the chain parent: the base form,
    // the goal in lower-bone lengths with the first turn doubled, a roll joint
    // taking the bend, and a leg placed through a contact joint on the ground.
    static void solveLimbIK(uModel* model, const KxMatrix44& reference, u8 jointNo, f32 sign, bool grandparentPole,
                            bool crossPole);
    static void solveLimbIKScaled(uModel* model, const KxMatrix44& reference, u8 jointNo, f32 sign, bool orientEnd,
                                  bool crossPole);
    static void solveLimbIKRoll(uModel* model, const KxMatrix44& reference, u8 jointNo, f32 sign, bool crossPole);
    static void solveLegContactIK(uModel* model, const KxMatrix44& reference, u8 jointNo, f32 sign, f32 bendScale);
    // ---- end of joint adjustment ----
    // The joints at order[0 .. count) in that order, evaluated and constrained.
    void updateJoints(const u8* order, u32 count, u32 flags);
    // Bounding sphere, box and light-receiver centre from the joints.
    void updateBounds();
    // The dependency machinery of the calculation order.
    void computeJointDepth(Joint* joint);
    u32 getConstraintDepth(Constraint* constraint);
    void markConstraintPath(Joint* joint);
    // The four evaluation modes: plain, without scale, with the unit's
    // scale, with the parent's scale along the joint's own axes.
    static void evaluateJointMatrix(uModel* model, Joint* joint);
    static void evaluateJointMatrixNoScale(uModel* model, Joint* joint);
    static void evaluateJointMatrixModelScale(uModel* model, Joint* joint);
    static void evaluateJointMatrixParentScale(uModel* model, Joint* joint);
    // Every joint back to the bind pose, or to identity with CALC_IDENTITY_RESET.
    void resetJointPose();
    bool isIdentityPoseReset() const { return (mMotionCalcFlag & CALC_IDENTITY_RESET) != 0; }

    // ---- Motion layers, pose and root motion ----
    // The motion record a motion number names, or null.
    const rMotionList::Motion* findMotion(u32 motionNo) const;
    // The update's motion step: binding, root motion, the joints' local
    // pose from the layers, the layers' advance.
    void updateMotion();
    // Binds the active layers that were asked to rebind, capturing the pose
    // shown last for their cross-fades.
    void bindMotions();
    // The track cursors, joint types and links, records and root references
    // of a motion on a layer (nothing for none).
    void bindLayerMotion(u32 layer, const rMotionList::Motion* motion);
    // Every active layer sampled and blended into the joints' local pose; the
    // full form adds scale, mirroring and the joint types.
    void evaluatePose();
    void evaluatePoseFull();
    // The sampled local pose of the symmetric joint turned into the joint's own.
    void mirrorJointPose(const Joint* joint, KxQuaternion& rotation, KxVector3& translation) const;
    // The joints faded toward the poses captured for the running cross-fades.
    void applyBlendSources();
    // Advances every active layer by one update.
    void advanceMotions();
    // The root tracks' step of every layer, blended and applied to the unit.
    void updateRootMotion();

    // Depths from the parent chains, the constraint-path marks and the order.
    void initJointDepths();
    // The joint indices ordered by depth (an exchange sort: equal depths keep
    // the order it leaves them in).
    void buildCalcOrder();
    // The GPU skin-update textures, for a resource with the extra vertex block.
    void createSkinTargets();
    void releaseSkinTargets();

    // Motion-list slot `slot` (a counted reference); nothing past the slots.
    // The active layers whose motion number names the slot are asked to rebind.
    void setMotionList(rMotionList* list, u32 slot);
    rMotionList* getMotionList(u32 slot) const { return slot < MOTION_LIST_NUM ? mpMotionList[slot] : nullptr; }

    u32 getJointNum() const { return mJointNum; }
    Joint* getJoint(u32 index) const;
    // The joint with this number, or null.
    Joint* findJoint(u32 jointNo) const;
    const u8* getJointMap() const { return mpJointMap; }
    const u8* getCalcOrder() const { return mpCalcOrder; }
    u32 getBlendNum() const { return mBlendNum; }
    // The number of active layers (at most LAYER_NUM); with joints, every
    // active layer gets fresh work memory and is asked to rebind.
    void setBlendNum(u32 count);
    u32 getKeyFrameNum() const { return mKeyFrameNum; }
    Motion& getMotionLayer(u32 layer) { return mMotion[layer]; }
    const JointBlendSource* getJointBlendSources() const { return mpJointBlendSources; }
    s32 getPaletteHandle() const { return mPaletteHandle; }
    bool isJointDependencyRequested() const { return mJointDependencyRequest; }
    // Changes whenever the joint records are freed or refilled, so that
    // constraints can tell a hook on the old records from one on the new.
    u32 getJointGeneration() const { return mJointGeneration; }
    nDraw::Texture* getSkinTexture(SkinTexture which) const { return mpSkinTextures[which]; }

    // ---- Skinned drawing (uModelSkinDraw.cpp, uModelSkinUpdate.cpp) ----
    // Viewport 9 runs the GPU skin update of a model that has it; every other
    // viewport the base's draw inside a pushed draw state (slot 11).
    void draw(cDraw& ctx) override;
    // The base's set-up, then the palette path (joint palette, joint-count
    // variants, attribute texture, morph and object-space blocks) or the GPU
    // path (the update textures) (slot 22).
    void prepareDraw(cDraw& ctx) override;
    // The base's loop without per-primitive culling or local lights, drawn in
    // motion-blur passes up to mMotionBlurDist (slot 23).
    void drawPrimitives(cDraw& ctx, rModel* model, nDraw::Material** materials, const KxVector4* position,
                        s32 cullMask, s32 shadowMask) override;
    // drawPrimitives' loop, with joints or without, with `binder`'s inputs
    // for single primitives (null: none), for owners that draw a model
    // through their own inputs.
    void drawSkinnedPrimitives(cDraw& ctx, rModel* model, nDraw::Material** materials, const KxVector4* position,
                               s32 cullMask, PrimitiveBinder* binder);
    // With joints the recording's visibility bits stay as recorded (slot 24).
    void collectPrimitives(cDraw& ctx, nDraw::CommandCache* target, rModel* model, s32 cullMask,
                           u32 lodMask) override;
    // Viewport 9's work, also for owners that draw the model themselves: the
    // GPU skin update of a model that has it and has it switched on.
    void updateSkinTargets(cDraw& ctx);
    // The GPU skin update: the skinned positions into the position textures,
    // then normals rebuilt from them into the normal texture.
    void updateSkinPositions(cDraw& ctx);
    void updateSkinNormals(cDraw& ctx);
    // One of the three normal-pass draws; `key` names its variant.
    void drawNormalPass(cDraw& ctx, u32 key);
    // The move's step: this frame's joint attribute texture written, or,
    // with mShaderAttributes off, this parity's texture released.
    void updateJointAttributeTexture();
    // A resource with the extra vertex block and all four update textures.
    bool hasSkinTargets() const;
    // The GPU update serves this draw: not viewport 9, mIsRCNEnable, the
    // update textures, and a pass word without bit 21 or 28.
    bool isGpuUpdateUsable(const cDraw& ctx) const;
    nDraw::Texture* getJointAttributeTexture(u32 parity) const { return mpJointAttrTextures[parity & 1]; }
    // The joint whose world matrix places a primitive's sort point.
    const KxMatrix44& getPrimitiveSortMatrix(const rModel::Primitive& prim) override;
    // What a skinned program of the palette path reads, for this model's own
    // draws and for other units that draw its vertices: the joint-count
    // variants, this frame's palette and the morph block with the joint count.
    void bindSkinningPalette(cDraw& ctx) const;

private:
    void selectPaletteVariants(cDraw& ctx) const;
    void uploadPalette(cDraw& ctx) const;
    void bindJointAttributes(cDraw& ctx);
    void writeMorphBlock(cDraw& ctx) const;
    void bindSkinTextures(cDraw& ctx) const;
    // A skin-update branch drawing into `size`'s whole texture with identity matrices.
    void beginSkinBranch(cDraw& ctx, const char* name, const nDraw::Texture* size) const;

public:

    u32 mModelStatus = 0;
    u32 mMotionCalcFlag = 0;
    u32 mPersistentCalcFlag = 0;
    f32 mMotionBlurDist = 2000.0f;
    f32 mMotionBlurLimite = 100.0f;
    void* mpCollisionOwner = this;
    KxVector3 mNullTransScale{1.0f, 1.0f, 1.0f, 0.0f};
    KxVector3 mDeltaPos{0.0f, 0.0f, 0.0f, 0.0f};
    KxQuaternion mDeltaQuat{0.0f, 0.0f, 0.0f, 1.0f};
    bool mShowJointNo = true;
    bool mUpdateNormal = false;
    f32 mMorphWeight[4] = {};
    KxVector4 mBasePlane{0.0f, 1.0f, 0.0f, 0.0f};
    f32 mWaistOffset = 0.0f;
    f32 mWaistAdjustFactor = 0.0f;
    f32 mWaistAdjust = 0.0f;
    KxEaseCurve mWaistAdjustCurve{0.33333f, 0.66666f};
    f32 mWaistAdjustSpeed = 2.0f;
    f32 mHeelHeight = 0.0f;
    f32 mRotInverseWeight = 1.0f;
    u32 mFootAdjustType = 0xFFFFFFFF;
    u32 mFootAdjustFilter = 0x3FFFFFFF;
    u32 mFootAdjustGroupBit = 1;
    bool mAnkleAdjust = true;
    bool mFootAdjust = true;
    bool mHasAdjustJoint = false;

private:
    // The parts of the model setter.
    bool allocateKeyFrameWork();
    bool allocateLayerJointWork(u32 layer);
    bool jointRecordsMatch(const rModel* model) const;
    void releaseJoints();
    bool buildJoints(rModel* model);
    void fillBindPose(const rModel* model);
    void countChildren();
    void freeJointWork();
    void dropModel();

    // Property access.
    rMotionList* getMotionListValue(u32 slot) const { return getMotionList(slot); }
    void setMotionListValue(rMotionList* list, u32 slot) { setMotionList(list, slot); }
    u32 getMotionListCount() const { return MOTION_LIST_NUM; }
    KxObject* getMotionValue(u32 layer) { return &mMotion[layer]; }
    u32 getLayerCount() const { return LAYER_NUM; }
    KxObject* getJointValue(u32 index);
    void resizeNothing(u32) {}
    // The dependency update: depths from parents and constraints, then the order.
    void updateJointDependencies();
    // The largest depth of the joints a constraint reads, walking them first.
    u32 dependencyDepth(Constraint* constraint, bool wholeChain);

    // The parts of the motion update.
    void setEvaluationFrames();
    bool anyActiveLayerHas(u16 stateBit) const;
    void captureEveryJoint(s32 owner);
    void rebindLayer(u32 layer, bool base);
    void coverFullWeightChannels(u32 layer);
    void linkJointType(Motion& layer, Joint& joint);
    void bindRootReferences(Motion& layer);
    void predictRootStep(Motion& layer, const KxVector3& rootTrans, const KxQuaternion& rootQuat);
    // The end of the image a motion number's list lies in (bounds the cursors).
    const u8* imageEndOf(u32 motionNo) const;
    // The rotation of joint `index`'s local bind matrix.
    KxQuaternion bindRotationOf(u32 index) const;
    // The rotation part of an inverse bind matrix, its rows of unit length.
    KxMatrix44 inverseBindRotation(u32 index) const;

    u32 mJointNum = 0;
    Joint* mJoint = nullptr;
    const u8* mpJointMap;
    u8* mpCalcOrder = nullptr;
    u32 mBlendNum = DEFAULT_BLEND_NUM;
    Motion mMotion[LAYER_NUM];
    s32 mPaletteHandle = -1;
    JointBlendSource* mpJointBlendSources = nullptr;
    rMotionList* mpMotionList[MOTION_LIST_NUM] = {};
    u32 mKeyFrameNum = KEY_FRAME_CHANNELS;
    bool mJointDependencyRequest = false;
    u32 mJointGeneration = 0;
    nDraw::Texture* mpJointAttrTextures[2] = {};
    nDraw::Texture* mpSkinTextures[SKIN_TEXTURE_NUM] = {};
};

// The interface of what a constraint unit attaches to a joint: applied right
// after the joint's world matrix, with the joints it reads as dependencies.
class uModel::Constraint : public KxObject {
    KX_DECLARE_CLASS(Constraint)

public:
    virtual void apply(Joint* joint, uModel* model) = 0;
    virtual u32 getDependencyNum() = 0;
    virtual Joint* getDependency(u32 index) = 0;
    // The joints read by every constraint this one chains, in one index
    // range; a single constraint reads only its own.
    virtual u32 getChainDependencyNum() { return getDependencyNum(); }
    virtual Joint* getChainDependency(u32 index) { return getDependency(index); }
    // True for a constraint that stands for a chain of constraint units.
    virtual bool isChain() const { return false; }
    // True when apply() will set the joint's world matrix without reading the
    // one evaluated from its local pose: the model then leaves that one out.
    virtual bool replacesWorld(const Joint*, const uModel*) const { return false; }
};

class uModel::Joint : public KxObject {
    KX_DECLARE_CLASS(Joint)

public:
    // mAttr bits.
    static constexpr u8 ATTR_NOT_ANIMATED = 0x01;
    static constexpr u8 ATTR_GROUND_CONTACT = 0x02;
    static constexpr u8 ATTR_CONTACT_BEGAN = 0x04;
    static constexpr u8 ATTR_INVERSE_BLEND = 0x08;
    static constexpr u8 ATTR_NOT_EVALUATED = 0x20;
    static constexpr u8 ATTR_NO_CROSS_FADE = 0x40;
    // Mark bits.
    static constexpr u8 MARK_CONSTRAINT_PATH = 0x01;
    static constexpr u8 MARK_VISITING = 0x02;

    Joint();
    // Clears the owner.
    ~Joint() override;

    void buildPropertyList(KxPropertyList& list) override;

    // Stores the constraint; on a joint of an alive model it also asks the
    // model to run constraints and marks the path to the root.
    void setConstraint(Constraint* constraint);
    void setQuat(const KxQuaternion& q) { mQuat = q; }
    // The world matrix's position row (w = 1).
    void setWorldPosition(const KxVector3& position);
    // The parent joint, or null for a root (or a joint without owner).
    Joint* getParent() const;
    // The joint's position in its model's calculation order; 255 when none.
    u8 getCalcNo() const;
    // The rotation of mQuat and the translation mTrans; no scale.
    KxMatrix44* getLocalMatrix(KxMatrix44* out) const;
    // mQuat from the matrix's 3x3 block (not normalised), mTrans from row 3.
    void setFromMatrix(const KxMatrix44& m);
    // The quaternion of a matrix's 3x3 block as setFromMatrix takes it.
    static KxQuaternion quaternionOf(const KxMatrix44& m);
    // The local pose from this joint's and its parent's world matrices (the
    // unit's for a root); a zero-length axis is taken as length 1.
    void decomposeWorld(uModel* model, bool withScale);

    // Property setters: a parent or symmetric joint at or past the joint
    // count (other than 255), or a parent that would make the joint its own
    // ancestor, is refused and the old value stays.
    void setParentIndex(u32 parent);
    void setSymmetryIndex(u32 symmetry);
    bool hasMark(u8 mark) const { return (mMarks & mark) != 0; }
    void setMark(u8 mark, bool on) { mMarks = on ? u8(mMarks | mark) : u8(mMarks & ~mark); }
    uModel* getOwner() const { return mpOwner; }

    Constraint* mpConstraint = nullptr;
    f32 mLength = 0.0f;
    u32 mDepth = 0;
    KxMatrix44 mWorldMatrix;
    KxVector3 mOffset;
    KxQuaternion mQuat;
    KxVector3 mScale;
    KxVector3 mTrans;
    u8 mAttr = 0;
    u8 mParent = NO_JOINT;
    u8 mType = 0;
    u8 mNo = 0;
    u8 mSymmetry = NO_JOINT;
    u8 mChildNum = 0;
    u8 mMarks = 0;
    uModel* mpOwner = nullptr;
    KxColor mShaderAttributes;

private:
    friend class uModel;
    u32 getAttrValue() const { return mAttr; }
    void setAttrValue(u32 value) { mAttr = u8(value); }
    u32 getParentValue() const { return mParent; }
    u32 getSymmetryValue() const { return mSymmetry; }
    u32 getTypeValue() const { return mType; }
    void setTypeValue(u32 value) { mType = u8(value); }
    u32 getNoValue() const { return mNo; }
    void setNoValue(u32 value) { mNo = u8(value); }
    u8 getCalcNoValue() const { return getCalcNo(); }
    u32 getChildNumValue() const { return mChildNum; }
};
static_assert(sizeof(uModel::Joint) == 192);

inline const KxMatrix44& uModel::getParentMatrix(const Joint& joint) const {
    const Joint* parent = joint.getParent();
    return parent != nullptr ? parent->mWorldMatrix : worldMatrix();
}

// A registered record of the joint dependencies; the model keeps them in its
// joints and never makes one.
class uModel::JointDAGNode : public KxObject {
    KX_DECLARE_CLASS(JointDAGNode)

public:
    JointDAGNode();
    ~JointDAGNode() override;

    KxArray mArray;
    void* mpNode = nullptr;
    u32 mValue = 0;
    u8 mFlag = 0;
};
static_assert(sizeof(uModel::JointDAGNode) == 56);
