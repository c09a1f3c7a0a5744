#pragma once
// uISC: image-space collision. Every draw renders the visible surfaces of up
// to five model units from an orthographic camera on a joint of another
// model into a 32 x 32 depth-and-normal texture, which soft bodies sample
// with the camera's box-frame matrix and depth axis. The parameter block
// (camera box, joint, cluster mask, back pass, identifier) is the embedded
// uISC::ISC, kept in step with an optional rISC resource.
//
// The unit reaches its targets only through the facade operations below.
// Targets are held through unit references, so a deleted one reads as not
// valid; only alive model units with a model resource count. A joint index
// past the camera target's joints, a camera box that gives no camera, or a
// texture that could not be made leaves the frame undrawn.
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "model/resource/rModel.h"
#include "physics/secondary/IscBlock.h"

class cDraw;
class cResource;
class rISC;
class uModel;
namespace nDraw {
class IndexBuffer;
class Texture;
class VertexBuffer;
}  // namespace nDraw

class uISC : public cUnit {
    KX_DECLARE_CLASS(uISC)

public:
    static constexpr u32 DRAW_TARGETS = 5;
    static constexpr u32 TEXTURE_SIZE = 32;
    static constexpr u32 FORMAT_DEPTH_NORMAL = 2;
    static constexpr u32 FORMAT_DEPTH = 15;
    static constexpr u32 USAGE_RENDER_TARGET = 2;
    static constexpr u32 USAGE_DEPTH = 5;
    // Clusters that "ClustersDisp" reaches.
    static constexpr u32 DISPLAYED_CLUSTERS = 128;

    // The editable parameter block.
    class ISC : public KxObject {
        KX_DECLARE_CLASS(ISC)

    public:
        ISC();
        bool isAlive() const override { return true; }
        void buildPropertyList(KxPropertyList& list) override;
        // Every bit on when the low byte of `value` is not 0, else off.
        void setAllClusters(u32 value);
        bool getClustersDisp(u32 index) const;
        void setClustersDisp(bool on, u32 index);
        u32 getClustersDispCount() const { return DISPLAYED_CLUSTERS; }
        void resizeNothing(u32) {}

        u32 mClusterMask[nIsc::CLUSTER_WORDS];
        u32 mIscID = 0;
        u32 mJoint = 0;
        bool mUseBack = false;
        KxOBB mCam = nIsc::defaultCamera();
        // Until the first draw computes it, the identity.
        KxMatrix44 mJointBase = KxMatrix44::identity();
    };

    // An orthographic camera looking from the centre of a box's -z face to
    // the centre of its +z face, up along the box's y axis.
    struct BoxCamera {
        KxVector3 mEye;
        KxVector3 mTarget;
        KxVector3 mUp;
        f32 mWidth = 0.0f;
        f32 mHeight = 0.0f;
        f32 mDepth = 0.0f;
        KxMatrix44 mViewProj;
        // (eye - target) normalised, times the depth; w 0.
        KxVector4 mDepthAxis;
    };
    // False (the camera left as it was) when the box is flat or not finite.
    static bool buildBoxCamera(const KxOBB& box, BoxCamera& camera);

    uISC();
    ~uISC() override;

    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    // The parameter block into the resource, when one is set.
    void move() override;
    void draw(cDraw& ctx) override;

    // Takes a counted reference on `resource`, drops the previous one and,
    // for a resource, takes its parameter block.
    void setResISC(rISC* resource);
    rISC* getResISC() const { return mpResISC; }
    void setCamTarget(cUnit* unit) { mCamTarget.set(unit); }
    cUnit* getCamTarget() const { return mCamTarget.get(); }
    void setDrawTarget(u32 index, cUnit* unit);
    cUnit* getDrawTarget(u32 index) const;

    // The per-target and per-primitive set-up of a draw.
    void setupDrawTarget(cDraw& ctx, u32 index);
    void setupPrimitive(cDraw& ctx, const rModel::Primitive& primitive, u32 index);

    // ---- The target facade ----
    virtual u32 getDrawTargetNum();
    virtual bool isCamTargetValid();
    virtual bool isDrawTargetValid(u32 index);
    // The camera target's world matrix for 0xFFFFFFFF, else that of the
    // joint at `joint` in its joint array; null past the array.
    virtual const KxMatrix44* getCamTargetJointMatrix(u32 joint);
    virtual const KxMatrix44* getCamTargetJointBases();
    // Joints that both the joint array and the bases cover.
    virtual u32 getCamTargetJointBaseNum();
    virtual f32 getCamTargetPosScale();
    virtual KxVector3 getCamTargetPosOffset();
    virtual const KxMatrix44* getDrawTargetWorldMatrix(u32 index);
    virtual u32 getDrawTargetJointNum(u32 index);
    virtual const rModel::Primitive* getDrawTargetPrimitives(u32 index);
    virtual u32 getDrawTargetPrimitiveNum(u32 index);
    virtual nDraw::VertexBuffer* getDrawTargetVertexBuffer(u32 index);
    virtual nDraw::IndexBuffer* getDrawTargetIndexBuffer(u32 index);

    ISC mIsc;
    nDraw::Texture* mpTexDepthNorm = nullptr;
    nDraw::Texture* mpTexDepth = nullptr;
    KxMatrix44 mViewProj = KxMatrix44::identity();
    KxVector4 mDepthAxis;
    KxMatrix44 mLocalViewProj = KxMatrix44::identity();
    KxVector4 mLocalDepthAxis;
    rISC* mpResISC = nullptr;

private:
    // A model unit with a model resource, alive or new; null otherwise.
    static uModel* drawableModel(const cUnitRef& reference);
    uModel* camModel() const { return drawableModel(mCamTarget); }
    uModel* drawModel(u32 index) const { return index < DRAW_TARGETS ? drawableModel(mDrawTargets[index]) : nullptr; }
    // mJointBase, the two cameras and their axes; false leaves the frame undrawn.
    bool updateCameras();
    void recordTargets(cDraw& ctx);
    KxObject* getCamTargetValue() const { return mCamTarget.get(); }
    void setCamTargetValue(KxObject* object);
    template <u32 Index>
    KxObject* getDrawTargetValue() const {
        return mDrawTargets[Index].get();
    }
    template <u32 Index>
    void setDrawTargetValue(KxObject* object);
    cResource* getResValue() const;
    void setResValue(cResource* resource);
    // "Save ISC Resource": registered, and does nothing.
    void saveResourceEvent(u32) {}

    cUnitRef mCamTarget;
    cUnitRef mDrawTargets[DRAW_TARGETS];
};
