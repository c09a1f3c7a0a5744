#pragma once
// The XML object form of the values a descriptor holds itself: every type
// but "class", "classref", "property" and "propertylist", which name other
// objects and go through the serializer's object table. Values are read from
// and written to the descriptor's current element (KxProperty::mIndex)
// through its typed access.
#include "core/math/KxOscillator.h"
#include "platform/types.h"

struct KxProperty;
struct KxXmlAttribute;
class KxXmlWriter;

// Whether values of the type have attributes in the XML form: the object and
// descriptor types, texts, times, oscillators, the types of the value table
// (core/KxXmlValueForm.h) and custom types whose handler is registered.
bool kxXmlHasPropertyForm(u16 type);

// Adds the value attributes of the current element to the element the writer
// has begun; nothing for the object and descriptor types and for types
// without a form. A custom value is its handler's name ("ctype") and the
// (key, value) pairs of its toText.
void kxXmlWritePropertyValue(KxXmlWriter& writer, const KxProperty& descriptor);

// Sets the current element from the attributes of an element of the
// descriptor's own type. Nothing happens for the object and descriptor types,
// for types without a form, for an accessor without a setter, and for a
// custom element whose "ctype" is not the name of the descriptor's handler.
// Missing attributes read as "": 0, false, the empty text.
void kxXmlReadPropertyValue(KxProperty& descriptor, const KxXmlAttribute* pAttributes, u32 count);

// An oscillator's attributes: its kind, default value, amplitude, frequency,
// the three flags and the envelope time.
void kxXmlWriteOscillator(KxXmlWriter& writer, const KxOscillator& oscillator);
// The oscillator the attributes describe, its wave installed and stepped once
// by 0 so that it starts at a period boundary (a triggered one at its end
// value, finished). A kind without a wave reads as -1, none.
KxOscillator kxXmlReadOscillator(const KxXmlAttribute* pAttributes, u32 count);
