#pragma once
// sApp::Item: one property of some system offered as a user option and kept in
// "config.ini", in the section of each option group it belongs to. Every
// change goes through the item's checks (the owner's change callback, the
// allowed values, the range) before the property is written, so an option
// never takes a value its owner refuses.
#include "app/main/sApp.h"
#include "core/property/KxProperty.h"

class sApp::Item : public KxObject {
    KX_DECLARE_CLASS(sApp::Item)

public:
    enum Group : u16 {
        GROUP_GAME = 1,
        GROUP_GRAPHICS = 2,
        GROUP_SOUNDS = 4,
        GROUP_DISPLAY = 8,
        GROUP_ETC = 16,
        GROUP_DEVELOP = 32,
        GROUP_CPU = 64,
        GROUP_JOYPAD = 128,
    };
    enum Type : u8 {
        TYPE_ENUM = 1,
        TYPE_FLOAT = 3,
        TYPE_INT = 4,
        TYPE_BOOL = 5,
    };
    static constexpr u32 GROUP_COUNT = 8;
    // Room for any value toText writes.
    static constexpr u32 TEXT_SIZE = 64;

    // The groups in the order of loading, saving and listing, and the section
    // of the group at that place.
    static Group groupAt(u32 order);
    static const char* sectionAt(u32 order);
    // The place of a group bit in that order; GROUP_COUNT for none.
    static u32 orderOf(u16 groupBit);

    Item() = default;

    // Writes that pass the item's checks.
    void setEnum(s32 value);
    void setFloat(f32 value);
    void setBool(bool value);
    // A text from the file: a value name (any case), a decimal number, or for
    // bool items "ON", "TRUE", "OFF", "FALSE" (any case) or a number.
    void setFromText(const char* text);
    // The current value: its value name or "Unknown", "%f", "%d", "ON" or "OFF".
    void toText(char* buffer, u32 size) const;

    const char* getValueName(u32 n) const;
    u32 getValueNameCount() const;
    // The name of the current value, or "Unknown".
    const char* getCurrentValueName() const;

    const char* getName() const { return mProperty.mName; }
    bool isInGroup(u16 groupBit) const { return (mGroups & groupBit) != 0; }
    u8 getType() const { return mType; }
    const KxProperty& getProperty() const { return mProperty; }
    // The range of float and integer items.
    f32 getMinimumF() const { return mMinimumF; }
    f32 getMaximumF() const { return mMaximumF; }
    s32 getMinimum() const { return mMinimum; }
    s32 getMaximum() const { return mMaximum; }

    // The property's value as the application's property list shows it.
    f32 getFloatValue() const { return mProperty.getF32(); }
    bool getBoolValue() const { return mProperty.getU8() != 0; }
    s32 getIntegerValue() const { return mProperty.getAsInteger(); }

    // Registers the item's own property.
    void buildPropertyList(KxPropertyList& list) override;
    // The item's entries of the application's debug menu: for an enumeration
    // a read-only text of the current value's name and one event per value
    // name; otherwise the same property as in the application's list.
    virtual void buildDebugMenu(KxPropertyList& list);
    // The entry of the application's property list.
    void addToPropertyList(KxPropertyList& list);

private:
    friend class sApp;

    bool accepts(f64 value) const { return mpChange == nullptr || mpChange(mProperty.mOwner, value); }
    bool isAllowedEnumValue(s32 value) const;

    u16 mGroups = 0;
    u8 mType = 0;
    KxProperty mProperty;
    AllowedCallback mpAllowed = nullptr;
    ChangeCallback mpChange = nullptr;
    f32 mMinimumF = 0.0f;
    f32 mMaximumF = 0.0f;
    s32 mMinimum = 0;
    s32 mMaximum = 0;
    const ValueName* mpValueNames = nullptr;
};
