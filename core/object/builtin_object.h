#pragma once
// builtin_object<T>: one number as an object, so that a single value can
// stand wherever the property system, the serialisers or a tool expect an
// object. The value is the field property "mValue" of type T. Created by name
// or id through the class records, for T = u8, u16, u32 and f32.
#include "core/object/KxObject.h"
#include "platform/types.h"

template <class T>
class builtin_object : public KxObject {
    KX_DECLARE_CLASS(builtin_object)

public:
    builtin_object() = default;

    void buildPropertyList(KxPropertyList& list) override;

    T mValue = 0;
};

template <> KxDTI builtin_object<u8>::DTI;
template <> KxDTI builtin_object<u16>::DTI;
template <> KxDTI builtin_object<u32>::DTI;
template <> KxDTI builtin_object<f32>::DTI;

extern template class builtin_object<u8>;
extern template class builtin_object<u16>;
extern template class builtin_object<u32>;
extern template class builtin_object<f32>;
