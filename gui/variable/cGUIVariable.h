#pragma once
// GUI variables: named values of a layout that flow actions, branch
// conditions and animation instances share. Each keeps its value in a range,
// clamped or wrapping once, remembers the value before the last change, and
// raises a change flag that the GUI unit clears after each frame step.
#include "core/object/KxObject.h"
#include "platform/types.h"

class cGUIVariable : public KxObject {
    KX_DECLARE_CLASS(cGUIVariable)

public:
    static constexpr u32 FLAG_LOOP_VALUE = 0x2;
    static constexpr u32 FLAG_CHANGED = 0x10000;

    void buildPropertyList(KxPropertyList& list) override;
    virtual void buildEventList(KxPropertyList& list);
    // Two captions (Shift-JIS), or null.
    virtual const char* const* getEventCaptions() const;
    virtual s32 getIntegerValue() const = 0;

    bool isChanged() const { return (mFlags & FLAG_CHANGED) != 0; }
    void clearChanged() { mFlags &= ~FLAG_CHANGED; }
    bool getLoopValue() const { return (mFlags & FLAG_LOOP_VALUE) != 0; }
    void setLoopValue(bool on) { mFlags = on ? (mFlags | FLAG_LOOP_VALUE) : (mFlags & ~FLAG_LOOP_VALUE); }

    u32 mId = 0xFFFFFFFFu;
    u32 mFlags = 0;
    const char* mpName = nullptr;
};

// The value half shared by both number types.
template <class T>
class cGUIVarValue : public cGUIVariable {
public:
    // The range rule, then a change when the result differs or `force`.
    void setValue(T value, bool force);
    // The "Value" property: the range rule without the change flag.
    void setValueProperty(T value);

    T getValue() const { return Value; }
    T getOldValue() const { return OldValue; }
    T getMinValue() const { return MinValue; }
    void setMinValue(T value) { MinValue = value; }
    T getMaxValue() const { return MaxValue; }
    void setMaxValue(T value) { MaxValue = value; }
    T getInitValue() const { return InitValue; }
    void setInitValue(T value) { InitValue = value; }

    T Value = 0;
    T OldValue = 0;
    T InitValue = 0;
    T MaxValue = 100000;
    T MinValue = 0;

protected:
    T applyRange(T value) const;
    void addValueProperties(KxPropertyList& list, u16 type);
    // The change of every setter: true when the value moved.
    bool change(T value, bool force);
};

class cGUIVarInt : public cGUIVarValue<s32> {
    KX_DECLARE_CLASS(cGUIVarInt)

public:
    void buildPropertyList(KxPropertyList& list) override;
    void buildEventList(KxPropertyList& list) override;
    const char* const* getEventCaptions() const override;
    s32 getIntegerValue() const override { return Value; }
    void increment();
    void decrement();
};

class cGUIVarFloat : public cGUIVarValue<f32> {
    KX_DECLARE_CLASS(cGUIVarFloat)

public:
    void buildPropertyList(KxPropertyList& list) override;
    // Truncated toward zero.
    s32 getIntegerValue() const override;
};
