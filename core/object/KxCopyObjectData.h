#pragma once
// kxCopyObjectData: copies an object's data without its class pointer, so
// the destination keeps the class it was made as (shape copies read through
// their own class, for one).
#include "platform/types.h"

class KxObject;

// Copies the `size` bytes of `source` that follow its class pointer into
// `destination`; a size of 0 (or one that holds only the class pointer)
// copies nothing. `tag` and `line` name the caller and are not used.
void kxCopyObjectData(KxObject* destination, const KxObject* source, u64 size, u32 tag, u32 line);
