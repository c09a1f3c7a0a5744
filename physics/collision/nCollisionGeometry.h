#pragma once
// The collision object model's root and its geometry entries.
//
// cObjectBase: what every collision object answers (its compact image, the
// per-frame update, copying another object of its kind, activity).
// cGeometry: one shape of a collision node, owned or borrowed, with its box.
// cGeometryExpansion: an entry with an attribute word, a user id and a user
// object, the entry class of the nodes that have owners.
//
// An entry deletes its shape only while mLocalAllocate is set and its user
// object only while it owns it (mAutoDelete, or an object its image load
// created), so every object is deleted by exactly one owner.
#include "core/object/KxObject.h"
#include "geometry/shape/KxShapeValues.h"

class KxBinaryReader;
class KxBinaryWriter;
class KxGeometry;
class KxStream;

namespace nCollision {

class cObjectBase : public KxObject {
    KX_DECLARE_CLASS(nCollision::cObjectBase)

public:
    void buildPropertyList(KxPropertyList& list) override;

    virtual bool load(KxBinaryReader& reader, KxStream& stream);
    virtual bool save(KxBinaryWriter& writer, KxStream& stream);
    virtual void update() {}
    // Takes over the source's state; here its activity.
    virtual void copy(KxObject* source);
    virtual bool isActive() const { return mActive; }
    virtual void setActive(bool active) { mActive = active; }

    bool mActive = true;
};

class cGeometry : public cObjectBase {
    KX_DECLARE_CLASS(nCollision::cGeometry)

public:
    // Shape kinds setType makes without a shape to size them from.
    static constexpr f32 DEFAULT_SIZE = 50.0f;

    cGeometry() = default;
    ~cGeometry() override;
    cGeometry(const cGeometry&) = delete;
    cGeometry& operator=(const cGeometry&) = delete;

    void buildPropertyList(KxPropertyList& list) override;
    bool load(KxBinaryReader& reader, KxStream& stream) override;
    bool save(KxBinaryWriter& writer, KxStream& stream) override;
    // Refreshes the box of an active entry.
    void update() override;
    // From an entry: activity, the shape (an owned one copied, a borrowed
    // one shared) and the box.
    void copy(KxObject* source) override;

    // The box of the shape with every coordinate rounded through (c - 1) + 1
    // in single precision; without a shape the box stays.
    virtual void updateAABB();
    // After the entry took a new owned shape, changed its kind or read its image.
    virtual void onGeometryChanged() {}
    // A new owned shape of the kind, centred and sized from the old shape's
    // bounding sphere (the origin and DEFAULT_SIZE without one); an owned
    // shape of that kind already stays. Kinds without a table entry leave no
    // shape, the entry still counting as owning.
    virtual void setType(u32 type);

    // Holds `geometry` borrowed, or an owned copy with `copy`; null drops the
    // shape.
    void setGeometry(KxGeometry* geometry, bool copy);
    // Drops the shape (deleted when owned).
    void releaseGeometry();

    KxGeometry* getGeometry() const { return mpGeometry; }
    // The shape's type code, 0 without one.
    u32 getType() const;

    KxGeometry* mpGeometry = nullptr;
    bool mLocalAllocate = false;
    KxAABB mGeometryAABB;

protected:
    // The entry's five properties, "Geometry" with `shapeFlags`.
    void addEntryProperties(KxPropertyList& list, u32 shapeFlags);

private:
    // The "Geometry" property's setter: only an owning entry takes a shape.
    void setGeometryProperty(KxObject* geometry);
    void setTypeProperty(u32 type) { setType(type); }
    bool loadShape(KxBinaryReader& reader);
    void deleteOwnedShape();
};

class cGeometryExpansion : public cGeometry {
    KX_DECLARE_CLASS(nCollision::cGeometryExpansion)

public:
    cGeometryExpansion() = default;
    ~cGeometryExpansion() override;

    void buildPropertyList(KxPropertyList& list) override;
    bool load(KxBinaryReader& reader, KxStream& stream) override;
    bool save(KxBinaryWriter& writer, KxStream& stream) override;
    // The entry part, the attribute and user id, and the source's user object
    // shared: afterwards only the source owns it.
    void copy(KxObject* source) override;

    // Holds another user object, deleting the one it owned; mAutoDelete stays.
    void setUserPtr(KxObject* object);
    KxObject* getUserPtr() const { return mpUserPtr; }

    u32 mAttribute = 0xFFFFFFFF;
    u32 mUserID = 0xFFFFFFFF;
    KxObject* mpUserPtr = nullptr;
    bool mAutoDelete = false;

private:
    bool ownsUserPtr() const { return mAutoDelete || mLoadedUserPtr; }
    void deleteOwnedUserPtr();
    u32 getUserPtrAddress() const;
    void ignoreAddress(u32) {}

    // The user object was created by this entry's image load: it is deleted
    // with the entry even when the image's mAutoDelete is clear.
    bool mLoadedUserPtr = false;
};

}  // namespace nCollision
