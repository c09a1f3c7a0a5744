#pragma once
// Static and keyed layout parameters applied to any object through the
// setters their records were bound to at load.
#include "gui/layout/GUILayoutFormat.h"

namespace nGUI {

// One keyed parameter being evaluated: the record, the key found last time
// (the search resumes there) and the object the values go to.
struct KeyedSlot {
    const KeyedParam* mpParam = nullptr;
    u32 mKey = 0;
    KxObject* mpTarget = nullptr;
};

void applyStaticParam(KxObject* object, const StaticParam* param);
// Evaluates at frame `frame`, coming from `previous`; `force` also applies a
// keyed parameter with a single key.
void evaluateKeyedParam(f32 frame, f32 previous, KeyedSlot* slot, bool force);

// A u8 property gets the low byte, u32 and s32 the whole value; other types nothing.
void setIntegerParam(KxObject* object, BoundProperty property, s32 value);
// Four floats converted by the bound type (colour bytes, integer pairs and
// rectangles, float pairs and rectangles, or the four floats).
void setVectorParam(KxObject* object, BoundProperty property, f32 x, f32 y, f32 z, f32 w);
// A text through a temporary string (the null string for none or empty).
void setStringParam(KxObject* object, BoundProperty property, const char* text);

}  // namespace nGUI
