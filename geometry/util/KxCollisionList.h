#pragma once
// The collision utility's owning linked list: `KxList` holds the first and
// last element, each `KxListElement` one object and its neighbours. An
// auto-deleting element deletes its object and the elements after it.
#include "core/object/KxObject.h"
#include "core/text/KxString.h"

namespace KxCollisionUtil {

class KxListElement;

class KxList : public KxObject {
    KX_DECLARE_CLASS(KxCollisionUtil::KxList)

public:
    KxList() = default;
    // Deletes the root element (and so the chain behind it) when auto-deleting.
    ~KxList() override;
    KxList(const KxList&) = delete;
    KxList& operator=(const KxList&) = delete;

    void buildPropertyList(KxPropertyList& list) override;

    KxListElement* mpRoot = nullptr;
    KxListElement* mpTail = nullptr;
    bool mFlgAutoDelete = false;
};

class KxListElement : public KxObject {
    KX_DECLARE_CLASS(KxCollisionUtil::KxListElement)

public:
    KxListElement() = default;
    // When auto-deleting: the object, then the elements after this one, each
    // as far as its own flag reaches. The chain is walked, not recursed, so a
    // list of any length read from data cannot exhaust the stack.
    ~KxListElement() override;
    KxListElement(const KxListElement&) = delete;
    KxListElement& operator=(const KxListElement&) = delete;

    void buildPropertyList(KxPropertyList& list) override;

    KxString mName;
    KxObject* mpObject = nullptr;
    KxListElement* mpNext = nullptr;
    KxListElement* mpBack = nullptr;
    bool mFlgAutoDelete = true;
};

}  // namespace KxCollisionUtil
