#pragma once
// uMetaSet: brings an object set to life. Given an object-set resource it
// has the resource create the set's objects (the resource files the units
// with the unit manager), keeps what was created, gives the objects of an
// XML set their entries' initial values again, follows the created units
// as they die and tears the objects of an XML set down when another set is
// applied. It draws nothing.
//
// The units it lists are watched through the unit references' list, so a
// unit freed by the unit manager leaves a null place, never a dangling one.
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/container/KxArray.h"

class cResource;
class rMetaSet;

class uMetaSet : public cUnit {
    KX_DECLARE_CLASS(uMetaSet)

public:
    static constexpr u32 DRAW_MODE = 1;
    static constexpr u32 DEAD_KEY = 0xFFFFFFFF;

    // One object created from an XML set: the object, whether it is no
    // unit, and the index of the set entry that created it (DEAD_KEY once
    // the unit has died). From the "Resource" heap; it has no class record.
    class cCreatedObject : public KxObject {
    public:
        KxObject* mpObject = nullptr;
        u32 mNotUnit = 1;
        u32 mKey = 0;
    };

    uMetaSet();
    ~uMetaSet() override;

    void buildPropertyList(KxPropertyList& list) override;
    void move() override;
    void draw(cDraw&) override {}

    cResource* getResource() const;
    // Holds the set (a counted reference) and applies it when it is another
    // one than held; null applies nothing. A resource that is no object set
    // is held as null.
    void setResource(cResource* resource);
    // Tears the previous objects down and creates the held set's objects.
    void apply();
    // The object list anew from the created-object list, in its order.
    void rebuildObjectList();

    const KxArray& getCreatedObjects() const { return mCreated; }
    const KxArray& getObjectList() const { return mObjects; }
    const cCreatedObject* getCreatedObject(u32 index) const {
        return static_cast<const cCreatedObject*>(mCreated.get(index));
    }

private:
    // Clears the places of a unit that is being destroyed.
    class Watch final : public cUnitRefHolder {
    public:
        explicit Watch(uMetaSet& owner);
        ~Watch() override;
        void validate() override {}
        void forget(const cUnit* unit) override;

    private:
        uMetaSet& mOwner;
    };

    void tearDown();
    void forgetUnit(const cUnit* unit);
    bool isXmlSet() const;
    void moveBinarySet();
    void moveXmlSet();
    void dropDeadEntries();
    void freeCreatedObjects(bool deleteUnits);
    static cCreatedObject* newCreatedObject(KxObject* object, u32 key);
    static void deleteCreatedObject(KxObject* entry);

    cResource* mpResource = nullptr;
    KxArray mCreated;
    KxArray mObjects;
    Watch mWatch{*this};
};
