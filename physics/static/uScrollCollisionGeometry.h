#pragma once
// uScrollCollisionGeometry: a unit made of primitive shapes (spheres,
// capsules, boxes, oriented boxes, triangles) that the collision manager's
// scroll-object registry keeps in its trees as one object. The registry
// drives it once a frame (collisionStep): the unit follows its owner,
// applies a reserved move matrix, recomputes its box and refits its leaf.
// Registration and removal are filed from any thread; everything else runs
// on the thread of the manager's frame step.
//
// The elements' shapes lie in the unit's frame, which the move matrix
// places in the world. The queries test the triangle elements.
#include "app/unit/cUnitRef.h"
#include "core/container/KxArray.h"
#include "geometry/shape/KxShapeValues.h"
#include "physics/collision/nCollisionMoveMatrix.h"
#include "physics/collision/nScrCommonFilter.h"
#include "physics/static/uScrollCollision.h"

class KxGeometry;
class cResource;

class uScrollCollisionGeometry : public uScrollCollision {
    KX_DECLARE_CLASS(uScrollCollisionGeometry)

public:
    // One element: a shape, its box and the attribute block that queries
    // hand to the attribute test.
    class cGeometryInfo : public KxObject {
        KX_DECLARE_CLASS(uScrollCollisionGeometry::cGeometryInfo)

    public:
        // A sphere of radius 100 at the origin, the manager's attribute.
        cGeometryInfo(uScrollCollisionGeometry* owner = nullptr, u32 index = 0);
        ~cGeometryInfo() override;
        cGeometryInfo(const cGeometryInfo&) = delete;
        cGeometryInfo& operator=(const cGeometryInfo&) = delete;

        void buildPropertyList(KxPropertyList& list) override;

        // Remakes the shape from the present one's bounding sphere as kind
        // 5 (sphere), 6 (capsule), 7 (box), 8 (oriented box) or 11
        // (triangle); other kinds and the present kind keep the shape.
        void setType(u32 kind);
        u32 getType() const;
        // setType of the source's kind, then its value; a kind setType
        // cannot make leaves the shape as it is.
        void setFromGeometry(const KxGeometry& source);
        // Attribute and the four user words from a block of five words.
        void setAttributes(const u32* block);
        const u32* getAttributeBlock() const { return mAttributeBlock; }
        u32 getAttribute() const { return mAttributeBlock[0]; }
        void setAttribute(u32 attribute) { mAttributeBlock[0] = attribute; }
        KxGeometry* getGeometry() const { return mpGeom; }
        // Takes ownership; null keeps the present shape.
        void setGeometry(KxGeometry* geometry);
        bool isActive() const { return mActive; }
        void setActive(bool active) { mActive = active; }

        uScrollCollisionGeometry* mpOwner = nullptr;
        u32 mElementIndex = 0;
        KxAABB mAABB{{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
        static constexpr u32 USER_ATTR_NUM = 4;
        // The attribute, then the user words: the block queries hand on.
        u32 mAttributeBlock[1 + USER_ATTR_NUM] = {0x3FFFFFFF, 0, 0, 0, 0};
        bool mActive = true;

    private:
        KxGeometry* mpGeom = nullptr;
        KxObject* getGeometryValue() const;
        void setGeometryValue(KxObject* object);
        u32 getTypeValue() const { return getType(); }
        void setTypeValue(u32 kind) { setType(kind); }
    };
    // The queries' name for a triangle element.
    using Primitive = cGeometryInfo;

    // One element, not drawn.
    uScrollCollisionGeometry();
    // Files its removal while it is registered, and drops a registration
    // still queued.
    ~uScrollCollisionGeometry() override;

    void buildPropertyList(KxPropertyList& list) override;
    // Files the registration, then the box.
    void init() override;
    void addPosition(const KxVector3& shift, const KxVector3& totalShift) override;
    // While new or alive and not fixed: files the unregistration of an
    // applied registration (a queued one is dropped), then state 3.
    void requestDelete() override;

    // Files the unit with the manager's registry; false without a manager.
    bool registCollision();
    void unregistCollision();
    // The registry's per-frame call.
    void collisionStep();
    // The box of the active elements under the current move matrix.
    void updateAABB();

    // ---- Owner and matrices ----
    // The unit lives with the owner and goes when it goes; null forgets
    // the owner, and the unit no longer goes with it.
    void setOwner(cUnit* owner);
    void detachOwner() { mpOwner.set(nullptr); }
    cUnit* getOwner() const { return mpOwner.get(); }
    // Reserved for the next update; `reset` places without motion.
    void setMoveMatrix(const KxMatrix44& matrix, bool reset);
    // The MoveMatrix writer: the identity (within 2^-23) is only stored.
    void setMoveMatrixProperty(const KxMatrix44& matrix);
    KxMatrix44 getMoveMatrix() const;
    // The MatrixReset event: no matrix, still.
    void resetMatrix();
    void setAutoSync(bool on);
    bool getAutoSync() const { return mFlgAutoSync; }
    void setStopSetControl(bool on) { mFlgStopSetControl = on; }
    bool hasMoveMatrix() const { return mScrMatrix.isSet(); }
    bool isMoveStill() const { return mScrMatrix.isStill(); }
    bool isMoving() const { return mScrMatrix.isSet() && !mScrMatrix.isStill(); }

    // ---- Elements ----
    u32 getElementNum() const { return mColliderGeometryArray.getLength(); }
    // Marks the unit for its next update; the index is not tested.
    cGeometryInfo* getElement(u32 index);
    cGeometryInfo* refElement(u32 index) const;
    // Null (false) at or past the count.
    KxGeometry* getElementGeometry(u32 index);
    const KxGeometry* refElementGeometry(u32 index) const;
    const KxAABB* getElementAABB(u32 index) const;
    const u32* getElementAttribute(u32 index) const;
    bool isElementActive(u32 index) const;
    // Shrinks from the end or appends new elements; false without memory
    // (the elements made so far stay).
    bool setElementNum(u32 count);

    // ---- Filter ----
    const KxAABB& getAABB() const { return mAABB; }
    u8 getGroupIndex() const { return mFilter.getScrGroupIndex(); }
    u8 getScrGroupIndex() const { return mFilter.getScrGroupIndex(); }
    // Its tree group: group 0 for an index of 32 or more.
    u32 getTreeGroup() const;
    bool checkFilter(u32 typeMask, u32 groupMask) const;
    void copyFilter(const nCollision::cScrCommonFilter& filter);
    // ScrollGroup: the lowest set bit (bit 0 when none) and its index.
    u32 getScrollGroup() const { return mFilter.getScrGroup(); }
    void setScrollGroup(u32 mask);
    u8 getScrollGroupIndex() const { return mFilter.getScrGroupIndex(); }
    void setScrollGroupIndex(u8 index);

    // ---- The queries' triangles ----
    // Appends a triangle element; the first replaces the sphere the unit
    // was made with.
    void addPrimitive(const KxTriangle& triangle, u32 attribute);
    u32 getPrimitiveNum() const { return getElementNum(); }
    // The active triangle element of the index, or null.
    const Primitive* getPrimitive(s32 index) const;
    // The triangle element under the current move matrix.
    void getWorldTriangle(const Primitive& primitive, KxTriangle& out) const;

    KxAABB mAABB{{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    nCollision::cScrCommonFilter mFilter;
    nCollision::cScrCollisionMoveMatrix mScrMatrix;
    KxObject* mpPlusData = nullptr;
    cResource* mpResource = nullptr;
    u32 mResourceArrayIndex = 0;
    KxMatrix44 mReserveMatrix = KxMatrix44::identity();
    bool mFlgReserveResetSet = true;
    bool mFlgReserveMatrixSet = false;
    bool mFlgAutoSync = false;
    bool mFlgAutoSyncEnableMove = false;
    bool mFlgAutoSyncParentRotate = true;
    bool mFlgAlwayUpdate = false;
    bool mFlgUpdateOnce = false;
    bool mFlgStopSet = true;
    bool mFlgEnableOwner = false;
    bool mFlgOwnerIsCoord = false;
    bool mFlgOwnerIsUnit = false;
    bool mFlgStopSetControl = false;
    KxVector3* mpLastOwnerPos = nullptr;
    KxQuaternion* mpLastOwnerRot = nullptr;
    void* mpRegisterInfo = nullptr;

private:
    void syncOwner();
    void applyReservedMatrix();
    cGeometryInfo* makeElement(u32 index);
    u32 getScrollTypeBits() const { return u32(mFilter.mScrType); }
    void setScrollTypeBits(u32 bits) { mFilter.mScrType = s32(bits); }
    KxObject* getOwnerObject() const { return mpOwner.get(); }
    void setOwnerObject(KxObject* object);

    cUnitRef mpOwner;
    KxArray mColliderGeometryArray;
    bool mHasPrimitives = false;
};
