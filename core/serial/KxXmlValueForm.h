#pragma once
// The XML text form of property values: for each property type, the value
// attributes of its element, their order and number format. Values are
// passed in their stored element layout, as property getters and setters
// exchange them. Numbers are written and read the same under any locale.
//
// Object references, texts, descriptors, oscillators and custom types need
// the object table or their own owners and are not handled here; neither is
// reading a time, which needs the local calendar conversion of the typed
// property access.
#include "platform/types.h"

struct KxXmlAttribute;
class KxXmlWriter;

// True when kxXmlWriteValue writes the type.
bool kxXmlCanWriteValue(u16 type);
// True when kxXmlReadValue reads the type.
bool kxXmlCanReadValue(u16 type);

// Adds the value attributes of one element to the element the writer has begun.
void kxXmlWriteValue(KxXmlWriter& writer, u16 type, const void* pValue);
// Reads them into pValue, a zero-filled element of the type's value size.
// Missing attributes read as "": 0, false. False for a type not read here.
bool kxXmlReadValue(u16 type, const KxXmlAttribute* pAttributes, u32 count, void* pValue);
