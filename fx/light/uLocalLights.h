#pragma once
// The local real-time lights: a point light shines all round within its
// range, a spot light within a cone. Both can ride on a joint of a parent
// unit, carry a projected texture, be clipped to a range box and, as
// approximate lights, give the scene a lobe faded by distance (and cone).
#include "fx/light/uLight.h"

// What the point and spot lights share: the placement, the range and the
// range box.
class uRangedLight : public uLight {
public:
    uRangedLight(Type type);
    bool getRangeOBB(KxOBB* out) const override;
    void setRangeOBB(const KxOBB& box) override;

    KxVector3 mPos{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mStart = 100.0f;
    f32 mEnd = 3000.0f;
    cUnitRef mpParent;
    s32 mParentNo = -1;
    KxOBB mRangeOBB{KxMatrix44::identity(), {200.0f, 200.0f, 200.0f, 0.0f}};

    const KxVector3& getWorldPosition() const { return mWorldPos; }

protected:
    // The range properties from LimitRangeEnable on.
    void addRangeProperties(KxPropertyList& list);
    // mPos through the parent's joint when there is a live parent.
    void placeWorldPosition();

    KxVector3 mWorldPos{0.0f, 0.0f, 0.0f, 0.0f};
};

class uPointLight : public uRangedLight {
    KX_DECLARE_CLASS(uPointLight)

public:
    uPointLight();
    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    // The lobe from the sphere towards the light, faded by distance.
    bool computeSH(cDraw& context, const KxSphere& sphere, f32 out[36]) override;
    // Puts the light at `position` with the reach `range` and its bounds.
    void setPlace(const KxVector3& position, f32 range);

    // Pitch x, yaw y, roll z (radians) of the projected texture.
    KxVector3 mProjectionAngle{0.0f, 0.0f, 0.0f, 0.0f};

private:
    void writeBounds();
};

class uSpotLight : public uRangedLight {
    KX_DECLARE_CLASS(uSpotLight)

public:
    uSpotLight();
    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    // The lobe from the light's position, faded by distance and the cone's
    // soft edge; nothing outside the cone.
    bool computeSH(cDraw& context, const KxSphere& sphere, f32 out[36]) override;

    const KxVector3& getWorldDirection() const { return mWorldDir; }
    // Cosines of the cone's half angle and of the inner half angle.
    f32 outerCosine() const;
    f32 innerCosine() const;

    KxVector3 mDir{0.0f, 0.0f, 1.0f, 0.0f};
    KxVector3 mTargetPos{0.0f, 0.0f, 1.0f, 0.0f};
    f32 mCone = 30.0f;
    f32 mSpread = 10.0f;
    bool mTargetMode = false;
    cUnitRef mpTarget;
    s32 mTargetNo = -1;
    f32 mProjectionWrap = 1.0f;
    f32 mFalloff = 1.0f;

private:
    void placeWorldDirection();
    void writeProjection(KxVector4* block) const;

    KxVector3 mWorldDir{0.0f, 0.0f, 1.0f, 0.0f};
};
