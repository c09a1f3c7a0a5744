#pragma once
// Copies of objects through their property lists.
#include "platform/types.h"

class KxObject;

// A new object of the source's class, made through its class record, with
// every property value copied by kxCopyObject; null for a null source or a
// class that makes no instances. The caller owns the copy.
KxObject* kxCloneObject(const KxObject* source, u8 mode, u32 flags);

// Copies every property value of `source` into `destination` when both are
// of one class: values through the property copy, arrays element by element
// (resizable arrays take the source's length), objects held by value or by
// a settable "class" property recursively, missing ones made through their
// class records. Objects of different classes are left alone. `mode` and
// `flags` are passed down unchanged; every property is copied in each mode.
void kxCopyObject(const KxObject* source, KxObject* destination, u8 mode, u32 flags);
