#include "core/object/builtin_object.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS_TEMPLATE(builtin_object<u8>, "builtin_object<u8>", KxObject, 0);
KX_DEFINE_CLASS_TEMPLATE(builtin_object<u16>, "builtin_object<u16>", KxObject, 0);
KX_DEFINE_CLASS_TEMPLATE(builtin_object<u32>, "builtin_object<u32>", KxObject, 0);
KX_DEFINE_CLASS_TEMPLATE(builtin_object<f32>, "builtin_object<f32>", KxObject, 0);

namespace {

template <class T>
constexpr u16 typeOf();
template <> constexpr u16 typeOf<u8>() { return KX_PROP_TYPE_U8; }
template <> constexpr u16 typeOf<u16>() { return KX_PROP_TYPE_U16; }
template <> constexpr u16 typeOf<u32>() { return KX_PROP_TYPE_U32; }
template <> constexpr u16 typeOf<f32>() { return KX_PROP_TYPE_F32; }

}  // namespace

template <class T>
void builtin_object<T>::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mValue", typeOf<T>(), &mValue));
}

template class builtin_object<u8>;
template class builtin_object<u16>;
template class builtin_object<u32>;
template class builtin_object<f32>;
