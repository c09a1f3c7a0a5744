#pragma once
// Enumerations of AI data resolved from names at load time: a class derived
// from nAI::EnumObject answers its member table, and an nAI::EnumProp held
// by a command's parameter names one member, whose value it takes when the
// machine is bound. cAIDEnum names an identifier, as condition trees are
// named.
#include <vector>

#include "core/property/KxProperty.h"
#include "core/text/KxString.h"
#include "world/ai/cAIObject.h"

namespace nAI {

class EnumObject : public KxObject {
    KX_DECLARE_CLASS(EnumObject)

public:
    struct Entry {
        const char* mpName;
        s32 mValue;
    };

    // The member table and its count; none in the base.
    virtual const Entry* getEnumList(u32* count) const;
};

class EnumProp : public KxObject {
    KX_DECLARE_CLASS(EnumProp)

public:
    void buildPropertyList(KxPropertyList& list) override;
    // The value of the member mName of the enumeration class mEnumName; 0
    // when either is unknown or the class cannot be created.
    void resolve();

    s32 mValue = 0;
    KxString mName;
    KxString mEnumName;
};

// Resolves every nAI::EnumProp (exactly that class) that a property of
// `object` holds as a member object or a reference.
void resolveEnumProps(KxObject& object);

// A block of property descriptors that one allocation holds.
class LocalPropertyList : public KxObject {
    KX_DECLARE_CLASS(LocalPropertyList)

public:
    // Room for `count` empty descriptors; the earlier ones are freed.
    void allocate(u32 count);
    u32 getCount() const { return static_cast<u32>(mProperties.size()); }
    KxProperty* at(u32 index) { return index < mProperties.size() ? &mProperties[index] : nullptr; }

private:
    std::vector<KxProperty> mProperties;
};

}  // namespace nAI

class cAIDEnum : public cAIObject {
    KX_DECLARE_CLASS(cAIDEnum)

public:
    void buildPropertyList(KxPropertyList& list) override;

    KxString mElementName;
    u32 mId = 0;
};
