// The application's option items: registration, loading from and saving to
// "config.ini", the group comments, and the application's property list and
// debug menu.
#include <cstdio>
#include <cstring>

#include "app/main/sApp.h"
#include "app/main/sAppItem.h"
#include "core/io/KxRegistry.h"
#include "core/property/KxPropertyList.h"

sApp::Item* sApp::addItem(u8 type, u16 groups, const KxProperty& property, ChangeCallback change) {
    if (mItemNum >= ITEM_MAX) return nullptr;
    Item* item = kxNew<Item>();
    if (item == nullptr) return nullptr;
    item->mType = type;
    item->mGroups = groups;
    item->mProperty = property;
    item->mProperty.mNext = nullptr;
    item->mProperty.mPrev = nullptr;
    item->mpChange = change;
    mpItems[mItemNum++] = item;
    return item;
}

bool sApp::addEnumItem(u16 groups, const KxProperty& property, const ValueName* names, AllowedCallback allowed,
                       ChangeCallback change) {
    Item* item = addItem(Item::TYPE_ENUM, groups, property, change);
    if (item == nullptr) return false;
    item->mpValueNames = names;
    item->mpAllowed = allowed;
    return true;
}

bool sApp::addFloatItem(u16 groups, const KxProperty& property, f32 minimum, f32 maximum, ChangeCallback change) {
    Item* item = addItem(Item::TYPE_FLOAT, groups, property, change);
    if (item == nullptr) return false;
    item->mMinimumF = minimum;
    item->mMaximumF = maximum;
    return true;
}

bool sApp::addIntItem(u16 groups, const KxProperty& property, s32 minimum, s32 maximum, ChangeCallback change) {
    Item* item = addItem(Item::TYPE_INT, groups, property, change);
    if (item == nullptr) return false;
    item->mMinimum = minimum;
    item->mMaximum = maximum;
    return true;
}

bool sApp::addBoolItem(u16 groups, const KxProperty& property, ChangeCallback change) {
    return addItem(Item::TYPE_BOOL, groups, property, change) != nullptr;
}

void sApp::loadItems() {
    for (u32 order = 0; order < Item::GROUP_COUNT; ++order) {
        const u16 group = Item::groupAt(order);
        for (u32 i = 0; i < mItemNum; ++i) {
            Item* item = mpItems[i];
            if (!item->isInGroup(group)) continue;
            char current[Item::TEXT_SIZE];
            item->toText(current, sizeof(current));
            const KxString read = mpRegistry->readString(Item::sectionAt(order), item->getName(), current);
            item->setFromText(read.text());
        }
    }
    saveItems();
}

void sApp::saveItems() {
    for (u32 order = 0; order < Item::GROUP_COUNT; ++order) {
        const u16 group = Item::groupAt(order);
        for (u32 i = 0; i < mItemNum; ++i) {
            const Item* item = mpItems[i];
            if (!item->isInGroup(group)) continue;
            char text[Item::TEXT_SIZE];
            item->toText(text, sizeof(text));
            mpRegistry->writeString(Item::sectionAt(order), item->getName(), text);
        }
    }
}

void sApp::deleteItems() {
    for (u32 i = 0; i < mItemNum; ++i) {
        kxDelete(mpItems[i]);
        mpItems[i] = nullptr;
    }
    mItemNum = 0;
}

void sApp::setGroupComment(u16 groupMask, const char* text) {
    for (u32 order = 0; order < Item::GROUP_COUNT; ++order) {
        const u16 group = Item::groupAt(order);
        if ((groupMask & group) == 0) continue;
        std::snprintf(mGroupComments[order], GROUP_COMMENT_SIZE, "%s", text != nullptr ? text : "");
    }
}

const char* sApp::getGroupComment(u16 groupBit) const {
    const u32 order = Item::orderOf(groupBit);
    return order < Item::GROUP_COUNT ? mGroupComments[order] : "";
}

void sApp::buildPropertyList(KxPropertyList& list) {
    for (u32 order = 0; order < Item::GROUP_COUNT; ++order) {
        for (u32 i = 0; i < mItemNum; ++i) {
            if (mpItems[i]->isInGroup(Item::groupAt(order))) mpItems[i]->addToPropertyList(list);
        }
    }
    list.add(KxProperty::field(this, "mLanguage", KX_PROP_TYPE_S32, &mLanguage, KX_PROP_TRANSIENT));
    list.add(KxProperty::accessor<&sApp::getBackgroundMove, &sApp::setBackgroundMove>(this, "mBackgroundMove",
                                                                                       KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "mIsDisableSystemStandby", KX_PROP_TYPE_BOOL, &mIsDisableSystemStandby));
    list.add(KxProperty::field(this, "mIsDisableDisplayPowerOff", KX_PROP_TYPE_BOOL, &mIsDisableDisplayPowerOff));
}

void sApp::buildDebugMenu(KxPropertyList& list) {
    for (u32 order = 0; order < Item::GROUP_COUNT; ++order) {
        for (u32 i = 0; i < mItemNum; ++i) {
            if (mpItems[i]->isInGroup(Item::groupAt(order))) mpItems[i]->buildDebugMenu(list);
        }
    }
}
