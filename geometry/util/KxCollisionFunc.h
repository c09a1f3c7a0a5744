#pragma once
// Named function holders of the collision utility: a name (own text, null
// when empty) and an owner object; the variants add words that start at 0.
#include "core/object/KxObject.h"
#include "core/text/KxString.h"

namespace KxCollisionUtil {

class KxFuncBase : public KxObject {
    KX_DECLARE_CLASS(KxCollisionUtil::KxFuncBase)

public:
    KxFuncBase() = default;
    ~KxFuncBase() override;
    KxFuncBase(const KxFuncBase&) = delete;
    KxFuncBase& operator=(const KxFuncBase&) = delete;

    void buildPropertyList(KxPropertyList& list) override;

    // Frees the old text; a non-empty one is copied into a block of the
    // class's allocator, an empty one (or null) leaves no text.
    void setName(const char* text);
    // The name, the empty text when there is none.
    const char* getName() const { return mpName != nullptr ? mpName : ""; }
    const char* getNameText() const { return mpName; }

    KxObject* mpOwner = nullptr;

private:
    void setNameValue(const KxString& text) { setName(text.text()); }
    void freeName();

    char* mpName = nullptr;
};

class KxFunc : public KxFuncBase {
    KX_DECLARE_CLASS(KxCollisionUtil::KxFunc)

public:
    u64 mWord = 0;
};

class KxFuncPtr : public KxFuncBase {
    KX_DECLARE_CLASS(KxCollisionUtil::KxFuncPtr)

public:
    u64 mWord = 0;
};

class KxFunc32 : public KxFuncBase {
    KX_DECLARE_CLASS(KxCollisionUtil::KxFunc32)

public:
    u64 mWords[2] = {};
};

class KxFunc32X2 : public KxFuncBase {
    KX_DECLARE_CLASS(KxCollisionUtil::KxFunc32X2)

public:
    u64 mWords[2] = {};
};

class KxFuncPtr32 : public KxFuncBase {
    KX_DECLARE_CLASS(KxCollisionUtil::KxFuncPtr32)
};

}  // namespace KxCollisionUtil
