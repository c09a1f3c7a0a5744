#pragma once
// rMetaSetXml: the editable form of an object set. Its entries
// (rMetaSetXml::ObjectData) describe one object each: class, id, group,
// move line, automatic creation, initial property values and the entries
// of embedded member objects. Creating the set binds every created object
// to its entry, so the entry can read the object's current values back.
//
// Least form: the entries are built in memory (addObject) and numbered as
// the loader will number them; the "mst.xml" reader and writer, the binary
// writer and the creation by id and by group are still to come.
#include "core/container/KxArray.h"
#include "core/text/KxString.h"
#include "world/metaset/rMetaSet.h"

class cMetaSetPropertyData;

class rMetaSetXml : public rMetaSet {
    KX_DECLARE_CLASS(rMetaSetXml)

public:
    static constexpr u32 ATTR_META_SET_XML = 0x0E;
    static constexpr u32 NO_INDEX = 0xFFFFFFFF;

    class ObjectData;

    // A property of a bound object that the set may initialise.
    class cPropertyInfo : public KxObject {
    public:
        const ObjectData* mpOwner = nullptr;
        u16 mType = 0;
        KxString mName;
    };

    class ObjectData : public KxObject {
        KX_DECLARE_CLASS(rMetaSetXml::ObjectData)

    public:
        ObjectData();
        ~ObjectData() override;
        void buildPropertyList(KxPropertyList& list) override;

        // Takes an initial value (owned from now on).
        void addInitialProperty(cMetaSetPropertyData* data);
        // Takes the entry of an embedded member object (owned from now on).
        void addInner(ObjectData* inner);

        // When the object is of class mDTI, assigns each initial value whose
        // name and type match a property of it; then the inner entries to
        // the member objects they name.
        void applyInitialProperties(KxObject* object);
        // Remembers the object here and in the initial values (after they
        // captured the values of the object bound before), and the member
        // objects in the inner entries; null unbinds them all.
        void bind(KxObject* object);
        // Once per entry: the bound object's properties the set may initialise.
        void collectProperties();
        // The list of the objects the set created, here and in the inner entries.
        void setObjectList(KxArray* list);
        KxArray* getObjectList() const { return mpObjectList; }

        u32 getIndex() const { return mIndex; }
        KxObject* getBoundObject() const { return mpBound; }
        const KxArray& getInitPropertyList() const { return mInitPropertyList; }
        const KxArray& getInnerClass() const { return mInnerClass; }
        u32 getPropertyInfoNum() const { return mPropertyInfo.getLength(); }
        const cPropertyInfo* getPropertyInfo(u32 index) const {
            return static_cast<const cPropertyInfo*>(mPropertyInfo.get(index));
        }

        bool mAutoCreation = true;
        u32 mID = 0xFFFFFFFF;
        u32 mGroup = 0xFFFFFFFF;
        u32 mDTI = 0xFFFFFFFF;
        u32 mMoveLine = 0;
        KxString mComment;
        KxString mClassName;
        u32 mClassIndex = 0;

    private:
        friend class rMetaSetXml;
        // The member object the inner entry names in `object`; null when none.
        KxObject* memberOf(KxObject* object, const ObjectData& inner, u32 element) const;
        void freePropertyInfo();

        KxArray mInitPropertyList;
        KxArray mInnerClass;
        u32 mIndex = NO_INDEX;
        KxObject* mpBound = nullptr;
        KxArray* mpObjectList = nullptr;
        KxArray mPropertyInfo;
    };

    rMetaSetXml();
    ~rMetaSetXml() override;
    const char* getExtension() override { return "mst.xml"; }
    void buildPropertyList(KxPropertyList& list) override;

    // For each entry created automatically, in order: a new object of class
    // mDTI (entries whose class is missing are skipped), a unit filed on
    // mMoveLine at once; then every created object gets its entry's
    // initial values, binding and property list.
    void createObjects(KxArray& out) override;

    // Takes an entry (owned from now on) and numbers it.
    void addObject(ObjectData* object);
    u32 getObjectNum() const { return mObjectNum; }
    // The entry of that index; null past the count.
    ObjectData* getObject(u32 index) const { return static_cast<ObjectData*>(mIndexList.get(index)); }

private:
    u32 mObjectNum = 0;
    KxArray mObjectArray;
    KxArray mIndexList;
};
