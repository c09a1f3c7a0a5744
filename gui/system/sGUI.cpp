#include "gui/system/sGUI.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/font/rGUIFont.h"
#include "gui/font/rGUIIconInfo.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/layout/rGUI.h"
#include "gui/object/cGUIObject.h"
#include "render/device/sRender.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(sGUI, cSystem, 0);

sGUI* sGUI::mpInstance = nullptr;

namespace {

bool isListMarker(u16 type) {
    return type == KX_PROP_TYPE_GROUP || type == KX_PROP_TYPE_PAGEBEGIN || type == KX_PROP_TYPE_PAGEEND ||
           type == KX_PROP_TYPE_GROUPEND;
}

// Hidden and read-only properties are never bound.
constexpr u32 kUnboundFlags = KX_PROP_HIDDEN | KX_PROP_READONLY;

bool isBindable(const KxProperty& property) {
    return !isListMarker(property.getType()) && (property.mAttr & kUnboundFlags) == 0;
}

bool isEventType(u16 type) { return type == KX_PROP_TYPE_EVENT || type == KX_PROP_TYPE_EVENT32; }

// Records below `base` that are to get an entry, depth first.
u32 countConcreteBelow(const KxDTI& base) {
    u32 count = 0;
    for (const KxDTI* child = base.getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        if (!child->isAbstract()) ++count;
        count += countConcreteBelow(*child);
    }
    return count;
}

}  // namespace

sGUI::sGUI() { mVertexHead.mWord = mIndexHead.mWord = Range::FREE_AFTER; }

sGUI::sGUI(const Settings& settings) : sGUI() {
    mThreaded = true;
    mpInstance = this;
    buildTagPool(settings.mTagCount);
    mVBSize = settings.mVBSize;
    mIBSize = settings.mIBSize;
    buildBufferSets();
    mpObjectClassTable = buildClassTable(cGUIObject::DTI);
    mpInstanceClassTable = buildClassTable(cGUIInstance::DTI);
    if (settings.mDefaultWrapPoints != 0) {
        for (u32 code : {u32{'.'}, u32{'\t'}, u32{' '}}) addWrapPoint(code, true, true);
    }
}

sGUI::~sGUI() {
    freeClassTable(mpObjectClassTable);
    freeClassTable(mpInstanceClassTable);
    releaseFontUploads();
    replaceResource(mpStyle, nullptr);
    if (mpAlphaMask != nullptr) mpAlphaMask->release();
    mpAlphaMask = nullptr;
    for (cResource*& font : mpFontSlot) replaceResource(font, nullptr);
    replaceResource(mpRubyFont, nullptr);
    replaceResource(mpIconFont, nullptr);
    cResource* filters = mpFontFilterResource;
    mpFontFilterResource = nullptr;
    replaceResource(filters, nullptr);
    for (u32 i = 0; i < BUFFER_SET_NUM; ++i) {
        if (mpVertexBuffers[i] != nullptr) mpVertexBuffers[i]->release();
        if (mpIndexBuffers[i] != nullptr) mpIndexBuffers[i]->release();
    }
    free(mpTags);
    free(mpFreeTags);
    free(mpIconEntries);
    free(mpIconNames);
    if (mpInstance == this) mpInstance = nullptr;
    mWrapPointList.deleteAll(true);
}

void sGUI::buildTagPool(u32 count) {
    if (u64{count} * sizeof(nGUI::MTag) > 0xFFFFFFFFu) return;
    mpTags = static_cast<nGUI::MTag*>(allocate(count * static_cast<u32>(sizeof(nGUI::MTag))));
    mpFreeTags = static_cast<nGUI::MTag**>(allocate(count * static_cast<u32>(sizeof(nGUI::MTag*))));
    if (mpTags == nullptr || mpFreeTags == nullptr) return;
    mFreeTagCount = mTagCount = count;
    for (u32 i = 0; i < count; ++i) mpFreeTags[i] = &mpTags[i];
}

void sGUI::buildBufferSets() {
    for (u32 i = 0; i < BUFFER_SET_NUM; ++i) {
        mpVertexBuffers[i] = nDraw::allocate<nDraw::VertexBuffer>(mVBSize, u32{nDraw::kUsageRenderTarget}, nullptr);
        mpIndexBuffers[i] = nDraw::allocate<nDraw::IndexBuffer>(mIBSize, u32{nDraw::kUsageRenderTarget}, nullptr);
        if (mpVertexBuffers[i] != nullptr && mpIndexBuffers[i] != nullptr) mCreatedSetMask |= 1u << i;
    }
    mVertexHead = Range{};
    mIndexHead = Range{};
    mVertexHead.mWord = mIndexHead.mWord = Range::FREE_AFTER;
    mVBBlankSize = mVBSize;
    mIBBlankSize = mIBSize;
}

// ---- Class property tables ----

sGUI::ClassEntry* sGUI::buildClassTable(const KxDTI& base) {
    const u32 count = countConcreteBelow(base);
    if (count == 0) return nullptr;
    ClassEntry* table = static_cast<ClassEntry*>(allocate((count + 1) * static_cast<u32>(sizeof(ClassEntry))));
    if (table == nullptr) return nullptr;
    std::memset(table, 0, (count + 1) * sizeof(ClassEntry));
    ClassEntry* out = table;
    for (const KxDTI* child = base.getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        out = buildClassPropertyTable(out, *child);
    }
    return table;
}

// Writes the entry of `record` (when it can make an instance) and those of
// its subclasses from `out` on; answers the next free entry.
sGUI::ClassEntry* sGUI::buildClassPropertyTable(ClassEntry* out, const KxDTI& record) {
    KxObject* sample = record.isAbstract() ? nullptr : record.newInstance();
    if (sample != nullptr) {
        *out = ClassEntry{record.getId(), 0, nullptr};
        KxPropertyList list;
        sample->buildPropertyList(list);
        u32 count = 0;
        for (KxProperty* p = list.first(); p != nullptr; p = p->mNext) count += isBindable(*p) ? 1 : 0;
        out->mpProperties = static_cast<PropertyEntry*>(allocate(count * static_cast<u32>(sizeof(PropertyEntry))));
        if (out->mpProperties != nullptr) {
            PropertyEntry* entry = out->mpProperties;
            for (KxProperty* p = list.first(); p != nullptr; p = p->mNext) {
                if (!isBindable(*p)) continue;
                const bool event = isEventType(p->getType());
                *entry++ = PropertyEntry{p->getType(), event ? static_cast<u16>(p->mCount) : u16{0}, p->mName,
                                         event ? nullptr : (p->isAccessor() ? p->mSetter : nullptr),
                                         event ? p->mEvent : nullptr};
            }
            out->mPropertyCount = count;
        }
        list.clear();
        kxDelete(sample);
        ++out;
    }
    for (const KxDTI* child = record.getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        out = buildClassPropertyTable(out, *child);
    }
    return out;
}

void sGUI::freeClassTable(ClassEntry*& table) {
    if (table == nullptr) return;
    for (ClassEntry* entry = table; entry->mClassId != 0; ++entry) free(entry->mpProperties);
    free(table);
    table = nullptr;
}

const sGUI::ClassEntry* sGUI::findClassProperties(const ClassEntry* table, u32 classId) {
    if (table == nullptr) return nullptr;
    for (; table->mClassId != 0; ++table) {
        if (table->mClassId == classId) return table;
    }
    return nullptr;
}

const sGUI::PropertyEntry* sGUI::findClassProperty(const ClassEntry* entry, const char* name) {
    if (entry == nullptr || name == nullptr) return nullptr;
    for (u32 i = 0; i < entry->mPropertyCount; ++i) {
        if (std::strcmp(entry->mpProperties[i].mpName, name) == 0) return &entry->mpProperties[i];
    }
    return nullptr;
}

// ---- Message-tag pool ----

nGUI::MTag* sGUI::takeMessageTag(u32 kind) {
    lock();
    nGUI::MTag* tag = mFreeTagCount != 0 ? mpFreeTags[--mFreeTagCount] : nullptr;
    unlock();
    if (tag == nullptr) {
        onTagPoolEmpty();
        return nullptr;
    }
    std::memset(tag, 0, sizeof(*tag));
    tag->mKind = kind;
    return tag;
}

nGUI::MTag* sGUI::takeMessageTags(u32 count) {
    if (count == 0) return nullptr;
    lock();
    if (mFreeTagCount < count) {
        unlock();
        onTagPoolEmpty();
        return nullptr;
    }
    nGUI::MTag* first = nullptr;
    nGUI::MTag** link = &first;
    for (u32 i = 0; i < count; ++i) {
        nGUI::MTag* tag = mpFreeTags[--mFreeTagCount];
        std::memset(tag, 0, sizeof(*tag));
        *link = tag;
        link = &tag->mpNext;
    }
    unlock();
    return first;
}

void sGUI::releaseMessageTag(nGUI::MTag* tag) {
    if (tag == nullptr) return;
    // Command items of the text draw lists share the kind but carry no payload.
    if (tag->getKind() == nGUI::MTag::KIND_COMMAND && tag->getPayload() != nullptr) releaseTagPayload(tag->getPayload());
    lock();
    if (mFreeTagCount < mTagCount) mpFreeTags[mFreeTagCount++] = tag;
    unlock();
}

// The payloads go first, outside the lock (their release is the derived
// system's); then the whole list returns to the pool under one lock.
void sGUI::releaseMessageTags(nGUI::MTag** head) {
    if (head == nullptr || *head == nullptr) return;
    for (nGUI::MTag* tag = *head; tag != nullptr; tag = tag->mpNext) {
        if (tag->getKind() == nGUI::MTag::KIND_COMMAND && tag->getPayload() != nullptr) releaseTagPayload(tag->getPayload());
    }
    lock();
    for (nGUI::MTag* tag = *head; tag != nullptr;) {
        nGUI::MTag* next = tag->mpNext;
        if (mFreeTagCount < mTagCount) mpFreeTags[mFreeTagCount++] = tag;
        tag = next;
    }
    unlock();
    *head = nullptr;
}

// ---- Virtual defaults ----

void sGUI::releaseTagPayload(void* payload) { free(payload); }
bool sGUI::onMissingGlyph(void*, cResource*, u32) { return false; }
void sGUI::onTagPoolEmpty() {}
void sGUI::onMessageTag(void*, u32, const char*, bool, void*) {}

u32 sGUI::findNamedValue(const NamedValue* table, const char* name) {
    if (table == nullptr || name == nullptr) return 0xFFFFFFFFu;
    for (; table->mpName != nullptr; ++table) {
        if (std::strcmp(table->mpName, name) == 0) return table->mValue;
    }
    return 0xFFFFFFFFu;
}

void* sGUI::allocate(u32 size) {
    KxAllocator* allocator = kxAllocatorOf(&sGUI::DTI);
    return allocator != nullptr && size != 0 ? allocator->allocTagged(size, 16, sGUI::DTI.getId()) : nullptr;
}

void sGUI::free(void* block) {
    if (block == nullptr) return;
    if (KxAllocator* allocator = kxAllocatorOf(&sGUI::DTI)) allocator->free(block);
}

// ---- Alpha mask ----

nDraw::Texture* sGUI::acquireAlphaMask() {
    constexpr u32 kFormat32 = 7;
    lock();
    if (mpAlphaMask != nullptr) {
        mpAlphaMask->addRef();
    } else {
        const sRender* render = sRender::getInstance();
        const u32 width = render != nullptr ? static_cast<u32>(render->mScreenSize[0]) : 1280;
        const u32 height = render != nullptr ? static_cast<u32>(render->mScreenSize[1]) : 720;
        // The GUI draw renders its mask layers into it and then samples it.
        mpAlphaMask = nDraw::allocate<nDraw::Texture>(width, height, 1u, 1u, kFormat32, u32{nDraw::kUsageRenderTarget}, 0u,
                                                      static_cast<nDraw::Texture*>(nullptr), nullptr);
    }
    nDraw::Texture* mask = mpAlphaMask;
    unlock();
    return mask;
}

void sGUI::releaseAlphaMask() {
    lock();
    if (mpAlphaMask != nullptr) {
        const bool last = mpAlphaMask->getRefCount() < 2;
        mpAlphaMask->release();
        if (last) mpAlphaMask = nullptr;
    }
    unlock();
}

// ---- Wrap points ----

void sGUI::addWrapPoint(u32 code, bool startNewLine, bool valid) {
    if (findWrapPoint(code) != nullptr) return;
    void* block = nGUI::WrapPoint::allocate(sizeof(nGUI::WrapPoint), 16);
    if (block == nullptr) return;
    nGUI::WrapPoint* point = ::new (block) nGUI::WrapPoint(code, startNewLine, valid);
    if (!mWrapPointList.push(point)) kxDelete(point);
}

nGUI::WrapPoint* sGUI::findWrapPoint(u32 code) const {
    for (u32 i = 0; i < mWrapPointList.getLength(); ++i) {
        auto* point = static_cast<nGUI::WrapPoint*>(mWrapPointList.get(i));
        if (point != nullptr && point->mCode == code) return point;
    }
    return nullptr;
}

// ---- Languages and resources ----

void sGUI::setLanguage(u32 value, u32 index) {
    if (index < LANGUAGE_SLOT_NUM && value < nGUI::LANGUAGE_NUM) mLanguage[index] = value;
}

void sGUI::replaceResource(cResource*& slot, cResource* value) {
    if (slot == value) return;
    sResource* manager = sResource::getInstance();
    if (value != nullptr && manager != nullptr) manager->addRef(value);
    cResource* old = slot;
    slot = value;
    if (old != nullptr && manager != nullptr) manager->release(old);
}

void sGUI::setFontSlot(cResource* font, u32 index) {
    if (index < FONT_SLOT_NUM) replaceResource(mpFontSlot[index], font);
}
void sGUI::setIconFont(cResource* font) { replaceResource(mpIconFont, font); }
void sGUI::setRubyFont(cResource* font) { replaceResource(mpRubyFont, font); }
void sGUI::setStyle(cResource* style) { replaceResource(mpStyle, style); }

bool sGUI::loadFontFilterResource(const char* path) {
    cResource* old = mpFontFilterResource;
    mpFontFilterResource = nullptr;
    replaceResource(old, nullptr);
    sResource* manager = sResource::getInstance();
    if (path == nullptr || manager == nullptr) return false;
    cResource* loaded = manager->getResource(&rGUI::DTI, path, sResource::OPTION_SYNC);
    if (loaded != nullptr && !loaded->isKindOf(&rGUI::DTI)) {
        manager->release(loaded);
        loaded = nullptr;
    }
    mpFontFilterResource = static_cast<rGUI*>(loaded);
    return loaded != nullptr;
}

KxObject* sGUI::getFontFilter(u32 id) const {
    return mpFontFilterResource != nullptr ? mpFontFilterResource->findFileObject(id) : nullptr;
}

// ---- Icons ----

void sGUI::setIconInfo(const rGUIIconInfo* info) {
    free(mpIconEntries);
    free(mpIconNames);
    mpIconEntries = nullptr;
    mpIconNames = nullptr;
    if (info == nullptr) return;
    rGUIIconInfo::Entry* table = nullptr;
    char* names = nullptr;
    if (info->copyTable(&table, &names, kxAllocatorOf(&sGUI::DTI))) {
        mpIconEntries = table;
        mpIconNames = names;
    }
}

// ---- Font uploads ----

void sGUI::queueFontUpload(rGUIFont* font) {
    if (font == nullptr) return;
    rGUIFont** link = &mpFontUploadHead;
    for (; *link != nullptr; link = &(*link)->mpNextUpload) {
        if (*link == font) return;
    }
    if (sResource* manager = sResource::getInstance()) manager->addRef(font);
    font->mpNextUpload = nullptr;
    *link = font;
}

void sGUI::queueCacheFills() {
    for (cResource* slot : mpFontSlot) {
        if (slot == nullptr || !slot->isLoaded() || !slot->isKindOf(&rGUIFont::DTI)) continue;
        auto* font = static_cast<rGUIFont*>(slot);
        if (font->requestCacheFill()) queueFontUpload(font);
    }
}

void sGUI::updateFontUploads() {
    queueCacheFills();
    rGUIFont* head = mpFontUploadHead;
    if (head == nullptr || !head->updateDynamicTexture()) return;
    mpFontUploadHead = head->mpNextUpload;
    head->mpNextUpload = nullptr;
    if (sResource* manager = sResource::getInstance()) manager->release(head);
}

void sGUI::releaseFontUploads() {
    while (rGUIFont* head = mpFontUploadHead) {
        mpFontUploadHead = head->mpNextUpload;
        head->mpNextUpload = nullptr;
        if (sResource* manager = sResource::getInstance()) manager->release(head);
    }
}

// ---- Properties ----

void sGUI::buildPropertyList(KxPropertyList& list) {
    using namespace nKxPropertyThunk;
    cSystem::buildPropertyList(list);
    list.add(KxProperty::arrayAccessor<&sGUI::getLanguage, &sGUI::setLanguage, &sGUI::getLanguageCount>(
        this, "Language", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mWrapPointList", KX_PROP_TYPE_CLASS, &mWrapPointList));
    KxProperty custom;
    list.add(KxProperty::initCustom(custom, this, "FontSlot", "resource", &get<sGUI, &sGUI::getFontSlot>,
                                    &set<sGUI, &sGUI::setFontSlot>, KX_PROP_ARRAY >> 16,
                                    &nKxPropertyThunk::count<sGUI, &sGUI::getFontSlotCount>, nullptr));
    list.add(KxProperty::initCustom<&sGUI::getIconFontValue, &sGUI::setIconFont>(custom, this, "IconFont",
                                                                                  "resource", 0));
    list.add(KxProperty::accessor<&sGUI::getUseSystemFont, &sGUI::setUseSystemFont>(this, "UseSystemFont",
                                                                                    KX_PROP_TYPE_BOOL));
    list.add(KxProperty::initCustom<&sGUI::getStyleValue, &sGUI::setStyle>(custom, this, "Style", "resource", 0));
    list.add(KxProperty::initCustom<&sGUI::getRubyFontValue, &sGUI::setRubyFont>(custom, this, "RubyFont",
                                                                                  "resource", 0));
    list.add(KxProperty::accessor<&sGUI::getRubyAlignment, &sGUI::setRubyAlignment>(this, "RubyAlignment",
                                                                                    KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&sGUI::getRubyLineSpace, &sGUI::setRubyLineSpace>(this, "RubyLineSpace",
                                                                                    KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&sGUI::getRubyRatio, &sGUI::setRubyRatio>(this, "RubyRatio", KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "EnableRubySpace", KX_PROP_TYPE_U32, &mEnableRubySpace));
    list.add(KxProperty::initCustomField(custom, this, "mpFontFilterResource", "resource", &mpFontFilterResource,
                                         0, 1));
    list.add(KxProperty::accessor<&sGUI::getUseIconFontFilter, &sGUI::setUseIconFontFilter>(
        this, "UseIconFontFilter", KX_PROP_TYPE_BOOL));
    constexpr u32 kInfo = 0x30000;
    list.add(KxProperty::accessor<&sGUI::getFreeTagCount>(this, "TempMTagOffset", KX_PROP_TYPE_U32, kInfo));
    list.add(KxProperty::accessor<&sGUI::getTagCount>(this, "TempMTagBufferCount", KX_PROP_TYPE_U32, kInfo));
    list.add(KxProperty::accessor<&sGUI::getUsedTagCount>(this, "UseTempMTagCount", KX_PROP_TYPE_U32, kInfo));
    KxProperty compaction = KxProperty::event<&sGUI::requestCompaction>(this, "Compaction");
    compaction.mAttr |= 0xA0000;
    list.add(compaction);
    list.add(KxProperty::field(this, "VBSize", KX_PROP_TYPE_U32, &mVBSize, kInfo));
    list.add(KxProperty::field(this, "VBBlankSize", KX_PROP_TYPE_U32, &mVBBlankSize, kInfo));
    list.add(KxProperty::field(this, "IBSize", KX_PROP_TYPE_U32, &mIBSize, kInfo));
    list.add(KxProperty::field(this, "IBBlankSize", KX_PROP_TYPE_U32, &mIBBlankSize, kInfo));
}
