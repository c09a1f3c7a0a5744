#pragma once
// A shape made through its class record for one test, deleted at the end.
#include "core/object/KxObject.h"

template <class T>
struct MadeShape {
    MadeShape() : shape(kxNew<T>()) {}
    ~MadeShape() { delete shape; }
    MadeShape(const MadeShape&) = delete;
    MadeShape& operator=(const MadeShape&) = delete;
    T* operator->() const { return shape; }
    T& operator*() const { return *shape; }
    T* shape;
};
