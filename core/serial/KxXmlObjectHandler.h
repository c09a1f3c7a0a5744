#pragma once
// KxXmlObjectHandler: the parse handler through which KxObjectSerializer::
// readXml turns the elements of an XML object document into the values of an
// object graph.
//
// Each open element that stands for an object ("class", "classref") or an
// array ("array") is a level holding the property list of its object, or
// the array being filled. An element is bound to the property of the
// innermost level with its type and name; elements that match nothing, that
// the mode leaves out, or whose value cannot be stored are skipped, an object
// or array element together with everything inside it.
//
// Documents are outside input. Ids name entries of the serializer's object
// table and are ignored outside it; an array fills at most the elements its
// property really holds after resizing; nesting beyond MAX_LEVELS fails the
// parse; classes named by the document are created only under the
// serializer's class policy.
#include "core/property/KxPropertyList.h"
#include "core/serial/KxXmlHandler.h"
#include "platform/types.h"

#include <cstdint>

class KxDTI;
class KxObject;
class KxObjectSerializer;
struct KxProperty;

class KxXmlObjectHandler : public KxXmlHandler {
public:
    // Open object and array elements, the root included.
    static constexpr s32 MAX_LEVELS = 510;

    // Reads into `pRoot` when it is given (the root element's class must be
    // its class or an ancestor), else into a new object of the root element's
    // class, which must be of kind `pExpected` when that is given. `mode`
    // selects the properties as the serializer's modes do.
    KxXmlObjectHandler(KxObjectSerializer& serializer, KxObject* pRoot, s32 mode, const KxDTI* pExpected);
    ~KxXmlObjectHandler() override = default;
    KxXmlObjectHandler(const KxXmlObjectHandler&) = delete;
    KxXmlObjectHandler& operator=(const KxXmlObjectHandler&) = delete;

    // Array counts above `count` cannot be genuine (a document of n bytes
    // holds at most n / 4 elements) and are cut to it before the property
    // is resized.
    void limitArrayCounts(u32 count) { mMaxArrayCount = count; }

    void endElement(const char* pName) override;
    void startElement(const char* pName, const KxXmlAttribute* pAttributes, u32 count) override;

    // The root object of the last root element, or null when it was of the
    // wrong class or could not be created.
    KxObject* getRoot() const { return mpRoot; }

private:
    struct Level {
        KxProperty* mpArray = nullptr;  // the array being filled, or null for an object level
        KxPropertyList mProperties;     // the level's object's descriptors
        u32 mNextIndex = 0;             // array: the next element
        u32 mCount = 0;                 // array: the elements it holds
        bool mEnabled = true;           // false: everything inside is skipped
    };

    void startRoot(const KxXmlAttribute* pAttributes, u32 count);
    KxProperty* findTarget(Level& level, u16 type, const KxXmlAttribute* pAttributes, u32 count) const;
    KxProperty* arrayElement(Level& level, u16 type) const;
    void decode(u16 type, KxProperty& target, const KxXmlAttribute* pAttributes, u32 count);
    void startObject(KxProperty& target, const KxXmlAttribute* pAttributes, u32 count);
    void startObjectReference(KxProperty& target, const KxXmlAttribute* pAttributes, u32 count);
    void startArray(KxProperty& target, const KxXmlAttribute* pAttributes, u32 count);
    void readDescriptor(KxProperty& target, const KxXmlAttribute* pAttributes, u32 count);

    // Opens a level for the object (disabled when it is null); false, with
    // the parse failed, past the deepest level.
    bool pushObjectLevel(KxObject* pObject);
    bool pushLevel(bool enabled);
    void storeAtId(KxObject* pObject, const KxXmlAttribute* pAttributes, u32 count);

    KxObjectSerializer& mSerializer;
    Level mLevels[MAX_LEVELS];
    KxObject* mpGivenRoot;
    KxObject* mpRoot;
    const KxDTI* mpExpected;
    s32 mDepth = -1;  // the innermost level; -1 outside the root element
    s32 mMode;
    u32 mMaxArrayCount = UINT32_MAX;
};
