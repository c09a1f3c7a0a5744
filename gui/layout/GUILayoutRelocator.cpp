#include "gui/layout/GUILayoutRelocator.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "app/unit/cSystem.h"
#include "app/unit/cUnit.h"
#include "core/property/KxPropertyList.h"
#include "render/objects/DrawGeometryBuffer.h"

namespace {

using namespace nGUI;

constexpr u32 kTableSlots = 0x0A8;
constexpr u32 kStartFlowSlot = 0x0A0;
constexpr u32 kExecuteTrackSlot = 0x198;
constexpr u32 kVertexBlockSlot = 0x1A0;
constexpr u32 kNoCount = 0xFFFFFFFFu;

// Per table: the header offset of its count (kNoCount: none) and its record size.
struct TableShape {
    u32 mCountOffset;
    u32 mRecordSize;
};
constexpr TableShape kShapes[] = {
    {0x028, 32}, {0x02C, 16}, {0x030, 56}, {0x034, 24}, {0x038, 32}, {0x03C, 40}, {0x044, 56}, {0x048, 32},
    {0x04C, 48}, {0x050, 16}, {0x054, 16}, {0x058, 16}, {0x05C, 24}, {0x060, 8},  {kNoCount, 12},
    {0x064, 24}, {0x06C, 40}, {0x070, 64}, {0x074, 24}, {0x078, 0},  {0x07C, 24}, {0x080, 24},
    {0x084, 24}, {0x088, 56}, {kNoCount, 0}, {0x040, 16}, {kNoCount, 0}, {kNoCount, 0}, {kNoCount, 0},
    {kNoCount, 0}};

// Stands for the instances whose properties the GUI unit binds to the
// keyed records of execute and state tracks.
const sGUI::ClassEntry kTrackOwner{};

bool isPoolValueType(u8 type) {
    return type == 1 || type == 2 || (type >= 7 && type <= 14) || type == 16 || type == 19 || type == 20;
}
bool isInlineType(u8 type) { return type == 5 || type == 15 || type == 17 || type == 18; }

KxDTI* classNamed(const char* name) { return KxDTI::findById(KxDTI::idFromName(name)); }

bool derivesFrom(const KxDTI* record, const KxDTI& base) {
    for (const KxDTI* r = record; r != nullptr; r = r->getParent()) {
        if (r == &base) return true;
    }
    return false;
}

// File objects are plain objects: a file may not make systems (singletons),
// resources (owned by their manager) or units (entered in the unit lists).
bool isFileObjectClass(const KxDTI* record) {
    return record != nullptr && !derivesFrom(record, cSystem::DTI) && !derivesFrom(record, cResource::DTI) &&
           !derivesFrom(record, cUnit::DTI);
}

}  // namespace

GUILayoutRelocator::GUILayoutRelocator(rGUI& owner, const u8* raw, u8* image, u32 size, bool apply)
    : mOwner(owner), mpRaw(raw), mpImage(image), mSize(size), mApply(apply) {}

u32 GUILayoutRelocator::word(u64 offset) const {
    u32 value;
    std::memcpy(&value, mpRaw + offset, sizeof(value));
    return value;
}

u16 GUILayoutRelocator::half(u64 offset) const {
    u16 value;
    std::memcpy(&value, mpRaw + offset, sizeof(value));
    return value;
}

void GUILayoutRelocator::put(u64 offset, const void* pointer) {
    if (mApply) std::memcpy(mpImage + offset, &pointer, sizeof(pointer));
}

// Marks 8-byte units as written by relocation; a unit claimed twice (two
// tables over one another, a text array shared) fails the file.
bool GUILayoutRelocator::claim(u64 offset, u64 bytes) {
    if (mApply) return true;
    for (u64 unit = offset / 8; unit < (offset + bytes + 7) / 8; ++unit) {
        if (mClaimed[unit] != 0) return fail();
        mClaimed[unit] = 1;
    }
    return true;
}

const u8* GUILayoutRelocator::indexValue(u32 raw, TableId id, u32 need) {
    const Table& table = mTables[id];
    if (table.mOffset == 0 || raw >= table.mCount) {
        if (need != 0) fail();
        return nullptr;
    }
    if (u64{raw} + need > table.mCount) {
        fail();
        return nullptr;
    }
    return imageAt(recordAt(id, raw));
}

const u8* GUILayoutRelocator::index(u64 slot, TableId id, u32 need, bool noneAllowed) {
    const u32 raw = word(slot);
    const u8* target = raw == NONE && noneAllowed ? nullptr : indexValue(raw, id, need);
    put(slot, target);
    return target;
}

const char* GUILayoutRelocator::string(u32 raw) {
    const Table& pool = mTables[STRINGS];
    const u64 at = u64{pool.mOffset} + raw;
    if (pool.mOffset == 0 || at >= mSize || std::memchr(mpRaw + at, 0, mSize - at) == nullptr) {
        fail();
        return nullptr;
    }
    return reinterpret_cast<const char*>(imageAt(at));
}

const char* GUILayoutRelocator::stringSlot(u64 slot) {
    const u32 raw = word(slot);
    const char* text = raw == NONE ? nullptr : string(raw);
    put(slot, text);
    return text;
}

const u8* GUILayoutRelocator::pool(TableId id, u32 raw, u64 bytes, u32 alignment) {
    const u64 at = u64{mTables[id].mOffset} + raw;
    if (mTables[id].mOffset == 0 || at + bytes > mSize || at % alignment != 0) {
        fail();
        return nullptr;
    }
    return imageAt(at);
}

// A parameter's value slot by type; `count` values (1 for a static one).
bool GUILayoutRelocator::value(u64 slot, u8 type, u32 count, bool keyed) {
    const u32 raw = word(slot);
    const u8* target = nullptr;
    if (isInlineType(type)) return true;
    if (count == 0) {
        put(slot, nullptr);
        return true;
    }
    if (isPoolValueType(type)) {
        target = pool(VALUES, raw, u64{count} * 4, 4);
    } else if (type == 3) {
        target = pool(BOOLS, raw, count, 1);
    } else if (type == 4) {
        target = pool(VECTORS, raw, u64{count} * 16, 16);
    } else if (type == 6) {
        target = pool(VALUES, raw, u64{count} * 8, 8);
        if (target == nullptr) return false;
        const u64 at = static_cast<u64>(target - mpImage);
        if (!keyed) {
            put(slot, string(word(at)));
            return mOk;
        }
        if (!claim(at, u64{count} * 8)) return false;
        for (u32 i = 0; i < count; ++i) put(at + i * 8, string(word(at + i * 8)));
    } else {
        return fail();
    }
    put(slot, target);
    return mOk;
}

KxDTI* GUILayoutRelocator::classSlot(u64 slot) {
    KxDTI* record = KxDTI::findById(word(slot));
    put(slot, record);
    return record;
}

// Points the first `count` parameter records from `firstParam` at the
// properties of their names (applying only).
void GUILayoutRelocator::markBound(u32 firstParam, u32 count, TableId id, const sGUI::ClassEntry* entry) {
    if (entry == nullptr || (id != STATIC && id != KEYED)) return;
    std::vector<const sGUI::ClassEntry*>& bound = id == STATIC ? mBoundStatic : mBoundKeyed;
    bound.resize(mTables[id].mCount, nullptr);
    for (u32 i = 0; i < count; ++i) {
        const u64 at = u64{firstParam} + i;
        if (at >= bound.size()) return void(fail());
        if (bound[at] != nullptr && bound[at] != entry) return void(fail());
        bound[at] = entry;
    }
}

void GUILayoutRelocator::bind(u32 firstParam, u32 count, TableId id, const sGUI::ClassEntry* entry) {
    markBound(firstParam, count, id, entry);
    if (!mApply) return;
    for (u32 i = 0; i < count; ++i) {
        const u64 record = recordAt(id, firstParam + i);
        const u32 name = word(record + 0x10);
        const char* text = name == NONE ? nullptr : string(name);
        put(record, sGUI::findClassProperty(entry, text));
    }
}

const sGUI::ClassEntry* GUILayoutRelocator::objectClassEntry(u64 object) const {
    const sGUI* gui = sGUI::getInstance();
    if (gui == nullptr) return nullptr;
    const KxDTI* record = KxDTI::findById(word(object + 0x18));
    const u32 id = record != nullptr ? record->getId() : KxDTI::idFromName("cGUIObjNull");
    return sGUI::findClassProperties(gui->getObjectClassTable(), id);
}

bool GUILayoutRelocator::run() {
    if (mSize < LAYOUT_HEADER_SIZE) return fail();
    if (!mApply) mClaimed.assign((u64{mSize} + 7) / 8, 0);
    return readTables() && relocateHeader() && relocateKeysAndParams() && relocateAnimations() &&
           relocateInstances() && relocateFlow() && relocateReferences() && mOk;
}

bool GUILayoutRelocator::readTables() {
    claim(0, LAYOUT_HEADER_SIZE);
    for (u32 id = 0; id < TABLE_NUM; ++id) {
        Table& table = mTables[id];
        const u64 slot = kTableSlots + u64{id} * 8;
        table.mOffset = word(slot);
        table.mRecordSize = kShapes[id].mRecordSize;
        table.mCount = kShapes[id].mCountOffset != kNoCount ? word(kShapes[id].mCountOffset) : 0;
        put(slot, table.mOffset != 0 ? imageAt(table.mOffset) : nullptr);
        if (table.mOffset == 0) {
            table.mCount = 0;
            continue;
        }
        if (table.mOffset >= mSize) return fail();
        if (table.mRecordSize == 0 || kShapes[id].mCountOffset == kNoCount) {
            if (table.mRecordSize != 0 && table.mOffset % 8 != 0) return fail();
            continue;
        }
        const u64 bytes = u64{table.mCount} * table.mRecordSize;
        if (table.mOffset % 8 != 0 || table.mOffset + bytes > mSize || !claim(table.mOffset, bytes)) return fail();
    }
    return mOk;
}

bool GUILayoutRelocator::relocateHeader() {
    const u32 settings = word(0x094);
    if (mApply) {
        mOwner.mAttrBits = (mOwner.mAttrBits & ~0x3Eu) | ((settings & 0x1F) << 1);
        mOwner.mWidth = word(0x098);
        mOwner.mHeight = word(0x09C);
    }
    const u32 start = word(kStartFlowSlot);
    put(kStartFlowSlot, mTables[FLOW].mCount != 0 ? indexValue(start, FLOW, 1) : nullptr);
    const u32 tracks = word(0x08C);
    put(kExecuteTrackSlot, indexValue(word(kExecuteTrackSlot), KEYED, tracks));
    if (tracks != 0) markBound(word(kExecuteTrackSlot), tracks, KEYED, &kTrackOwner);
    const u32 vertexBytes = word(0x090);
    const u32 vertexAt = word(kVertexBlockSlot);
    if (vertexBytes != 0 && u64{vertexAt} + vertexBytes > mSize) return fail();
    put(kVertexBlockSlot, vertexBytes != 0 ? imageAt(vertexAt) : nullptr);
    const u32 rootChild = word(0x024);
    if (rootChild != NONE && rootChild >= mTables[INSTANCE].mCount && mTables[INSTANCE].mCount != 0) return fail();
    return mOk;
}

bool GUILayoutRelocator::relocateKeysAndParams() {
    for (u32 i = 0; i < mTables[KEY].mCount; ++i) {
        const u64 key = recordAt(KEY, i);
        if (byte(key + 3) == Key::KIND_CURVE) {
            put(key + 8, pool(DATA, word(key + 8), sizeof(KxHermiteCurve), alignof(KxHermiteCurve)));
        }
    }
    for (u32 i = 0; i < mTables[STATIC].mCount && mOk; ++i) {
        const u64 param = recordAt(STATIC, i);
        stringSlot(param + 0x10);
        value(param + 0x18, byte(param + 8), 1, false);
        if (mApply) put(param, nullptr);
    }
    for (u32 i = 0; i < mTables[KEYED].mCount && mOk; ++i) {
        const u64 param = recordAt(KEYED, i);
        const u8 keys = byte(param + 9);
        stringSlot(param + 0x10);
        index(param + 0x18, KEY, keys, false);
        value(param + 0x20, byte(param + 8), keys, true);
        if (mApply) put(param, nullptr);
    }
    for (u32 i = 0; i < mTables[SEQUENCE].mCount; ++i) stringSlot(recordAt(SEQUENCE, i) + 8);
    for (u32 i = 0; i < mTables[PARAM_SET].mCount; ++i) {
        const u64 set = recordAt(PARAM_SET, i);
        index(set + 0x08, STATIC, byte(set + 2), false);
        index(set + 0x10, KEYED, byte(set + 3), false);
    }
    return mOk;
}

bool GUILayoutRelocator::relocateAnimations() {
    const sGUI* gui = sGUI::getInstance();
    for (u32 i = 0; i < mTables[OBJECT].mCount && mOk; ++i) {
        const u64 object = recordAt(OBJECT, i);
        const sGUI::ClassEntry* entry = objectClassEntry(object);
        stringSlot(object + 0x10);
        classSlot(object + 0x18);
        const u32 firstStatic = word(object + 0x20);
        index(object + 0x20, STATIC, byte(object + 4), false);
        index(object + 0x28, PARAM_SET, 0, false);
        const u32 extra = word(object + 0x30);
        put(object + 0x30, extra == NONE ? nullptr : pool(DATA, extra, 4, 4));
        if (mOk && gui != nullptr) bind(firstStatic, byte(object + 4), STATIC, entry);
    }
    for (u32 i = 0; i < mTables[ANIMATION].mCount && mOk; ++i) {
        const u64 animation = recordAt(ANIMATION, i);
        const u16 objects = half(animation + 4), sequences = half(animation + 6);
        const u32 first = word(animation + 0x0C);
        index(animation + 0x18, SEQUENCE, sequences, false);
        stringSlot(animation + 0x10);
        if (objects != 0 && u64{first} + objects > mTables[OBJECT].mCount) return fail();
        for (u32 o = 0; o < objects && mOk; ++o) {
            const u64 object = recordAt(OBJECT, first + o);
            for (u32 link : {word(object + 0x08), word(object + 0x0C)}) {
                if (link != NONE && link >= objects) return fail();
            }
            const u32 firstSet = word(object + 0x28);
            if (sequences != 0 && indexValue(firstSet, PARAM_SET, sequences) == nullptr) return fail();
            const sGUI::ClassEntry* entry = objectClassEntry(object);
            for (u32 s = 0; s < sequences; ++s) {
                const u64 set = recordAt(PARAM_SET, firstSet + s);
                bind(word(set + 0x08), byte(set + 2), STATIC, entry);
                bind(word(set + 0x10), byte(set + 3), KEYED, entry);
            }
        }
    }
    return mOk;
}

bool GUILayoutRelocator::relocateInstances() {
    const sGUI* gui = sGUI::getInstance();
    const u32 count = mTables[INSTANCE].mCount;
    for (u32 i = 0; i < count && mOk; ++i) {
        const u64 instance = recordAt(INSTANCE, i);
        for (u32 link : {word(instance + 0x08), word(instance + 0x0C)}) {
            if (link != NONE && link >= count) return fail();
        }
        stringSlot(instance + 0x18);
        KxDTI* record = classSlot(instance + 0x20);
        const u32 first = word(instance + 0x28), starts = word(instance + 0x10);
        index(instance + 0x28, STATIC, starts, false);
        const u32 extra = word(instance + 0x30);
        put(instance + 0x30, extra == NONE ? nullptr : pool(DATA, extra, 4, 4));
        if (mOk && gui != nullptr && record != nullptr) {
            bind(first, starts, STATIC, sGUI::findClassProperties(gui->getInstanceClassTable(), record->getId()));
        }
    }
    return mOk;
}

bool GUILayoutRelocator::relocateFlow() {
    for (u32 i = 0; i < mTables[FLOW].mCount && mOk; ++i) {
        const u64 flow = recordAt(FLOW, i);
        stringSlot(flow + 0x10);
        switch (word(flow + 4)) {
        case FlowRecord::JUMP: index(flow + 0x18, FLOW, 1, false); break;
        case FlowRecord::RETURN: break;
        case FlowRecord::STATE:
            if (word(flow + 0x18) >= mTables[STATE].mCount) return fail();
            break;
        case FlowRecord::WAIT: index(flow + 0x18, WAIT, 1, false); break;
        case FlowRecord::BRANCH: index(flow + 0x18, BRANCH, 1, false); break;
        case FlowRecord::CALL: index(flow + 0x18, CALL, 1, false); break;
        default: return fail();
        }
    }
    for (u32 i = 0; i < mTables[STATE].mCount && mOk; ++i) {
        const u64 state = recordAt(STATE, i);
        const u32 tracks = word(state + 0x08);
        if (tracks != 0 && indexValue(word(state + 0x0C), KEYED, tracks) == nullptr) return fail();
        if (tracks != 0) markBound(word(state + 0x0C), tracks, KEYED, &kTrackOwner);
        index(state + 0x20, FLOW, 1, true);
        index(state + 0x28, ACTION, word(state + 0x10), false);
    }
    for (u32 i = 0; i < mTables[WAIT].mCount; ++i) {
        const u64 wait = recordAt(WAIT, i);
        index(wait + 8, WAIT_ENTRY, word(wait), false);
    }
    for (u32 i = 0; i < mTables[BRANCH].mCount; ++i) {
        const u64 branch = recordAt(BRANCH, i);
        index(branch + 8, BRANCH_ENTRY, word(branch), false);
    }
    for (u32 i = 0; i < mTables[CALL].mCount; ++i) {
        index(recordAt(CALL, i), FLOW, 1, true);
        index(recordAt(CALL, i) + 8, FLOW, 1, true);
    }
    for (u32 i = 0; i < mTables[ACTION].mCount; ++i) stringSlot(recordAt(ACTION, i) + 0x10);
    for (u32 i = 0; i < mTables[WAIT_ENTRY].mCount; ++i) index(recordAt(WAIT_ENTRY, i), FLOW, 1, true);
    const Table& conditions = mTables[CONDITION];
    for (u32 i = 0; i < mTables[BRANCH_ENTRY].mCount && mOk; ++i) {
        const u64 entry = recordAt(BRANCH_ENTRY, i);
        index(entry + 0x08, FLOW, 1, true);
        const u32 first = word(entry + 0x10), count = word(entry + 4);
        if (first == NONE) {
            put(entry + 0x10, nullptr);
            continue;
        }
        const u64 end = conditions.mOffset + (u64{first} + count) * conditions.mRecordSize;
        if (conditions.mOffset == 0 || end > mSize) return fail();
        put(entry + 0x10, imageAt(conditions.mOffset + u64{first} * conditions.mRecordSize));
    }
    for (u32 i = 0; i < mTables[VARIABLE].mCount; ++i) {
        const u64 variable = recordAt(VARIABLE, i);
        stringSlot(variable + 0x08);
        classSlot(variable + 0x10);
    }
    return mOk;
}

cResource* GUILayoutRelocator::request(KxDTI* record, const char* path, bool language, bool platform) {
    sResource* manager = sResource::getInstance();
    if (!mApply || manager == nullptr || path == nullptr || record == nullptr ||
        !sResource::isResourceClass(record)) {
        return nullptr;
    }
    if (language || platform) {
        char localised[sGUI::PATH_SIZE];
        std::strncpy(localised, path, sizeof(localised) - 1);
        localised[sizeof(localised) - 1] = '\0';
        const sGUI* gui = sGUI::getInstance();
        if (gui != nullptr && language) gui->replaceLanguageCode(localised, localised, 0);
        if (platform) sGUI::replacePlatformCode(localised, localised);
        if (cResource* found = manager->getResource(record, localised, sResource::OPTION_FIND_ONLY)) return found;
    }
    return manager->getResource(record, path, sResource::OPTION_SYNC);
}

bool GUILayoutRelocator::relocateReferences() {
    KxDTI* texture = classNamed("rTexture");
    KxDTI* renderTarget = classNamed("rRenderTargetTexture");
    for (u32 i = 0; i < mTables[TEXTURE].mCount && mOk; ++i) {
        const u64 record = recordAt(TEXTURE, i);
        const char* path = stringSlot(record + 0x30);
        stringSlot(record + 0x38);
        const bool target = (word(record + 4) & Texture::KIND_MASK) == Texture::KIND_RENDER_TARGET;
        put(record + 0x28, request(target ? renderTarget : texture, path, true, true));
    }
    struct Kind {
        TableId mId;
        KxDTI* mpClass;
        bool mLanguage, mPlatform;
    };
    const Kind fonts{FONT, classNamed("rGUIFont"), true, true};
    const Kind messages{MESSAGE, classNamed("rGUIMessage"), true, false};
    const Kind layouts{LAYOUT, &rGUI::DTI, false, false};
    auto resources = [this](const Kind& kind) {
        for (u32 i = 0; i < mTables[kind.mId].mCount && mOk; ++i) {
            const u64 record = recordAt(kind.mId, i);
            const char* path = stringSlot(record + 0x10);
            put(record, request(kind.mpClass, path, kind.mLanguage, kind.mPlatform));
        }
    };
    resources(fonts);
    if (!createFileObjects()) return false;
    resources(messages);
    resources(layouts);
    for (u32 i = 0; i < mTables[RESOURCE].mCount && mOk; ++i) {
        const u64 record = recordAt(RESOURCE, i);
        const char* path = stringSlot(record + 0x10);
        put(record + 8, request(KxDTI::findById(word(record + 4)), path, false, false));
    }
    for (u32 i = 0; i < mTables[EXTRA].mCount; ++i) stringSlot(recordAt(EXTRA, i) + 0x30);
    if (mOk) createVertexBuffer();
    return mOk;
}

// One value of a file object's property; `at` moves past the bytes it takes.
bool GUILayoutRelocator::readFileObjectValue(u64& at, KxProperty& property) {
    const u16 type = property.getType();
    const bool word32 = type == KX_PROP_TYPE_U32 || type == KX_PROP_TYPE_S32 || type == KX_PROP_TYPE_F32 ||
                        type == KX_PROP_TYPE_COLOR;
    const u32 bytes = word32 ? 4 : (type == KX_PROP_TYPE_CUSTOM ? 8 : 0);
    if (at + bytes > mSize) return fail();
    if (type == KX_PROP_TYPE_CUSTOM) {
        const u32 path = word(at + 4);
        const char* text = path == NONE ? nullptr : string(path);
        if (!mOk) return false;
        if (mApply) {
            cResource* resource = request(KxDTI::findById(word(at)), text, false, false);
            property.setU64(reinterpret_cast<u64>(resource));
            if (resource != nullptr) sResource::getInstance()->release(resource);
        }
    } else if (mApply && word32) {
        const u32 value = word(at);
        if (type == KX_PROP_TYPE_F32) {
            property.setF32(static_cast<f32>(static_cast<s32>(value)));
        } else if (type == KX_PROP_TYPE_COLOR) {
            property.setColor(value);
        } else {
            property.setU32(value);
        }
    }
    at += bytes;
    return true;
}

// Checks the file-object table by building each entry's object and list; when
// applying, keeps the objects with their values.
bool GUILayoutRelocator::createFileObjects() {
    const Table& table = mTables[FILE_OBJECT];
    if (table.mOffset == 0 || table.mCount == 0) return true;
    // Every entry takes 8 bytes at least, which bounds the array below.
    if (table.mOffset + u64{table.mCount} * 8 > mSize) return fail();
    KxObject** objects = nullptr;
    u32* ids = nullptr;
    if (mApply) {
        const u64 bytes = u64{table.mCount} * 12;  // an object pointer and an id each
        if (bytes > 0xFFFFFFFFu) return true;
        objects = static_cast<KxObject**>(mOwner.allocateData(static_cast<u32>(bytes)));
        if (objects == nullptr) return true;
        std::memset(objects, 0, bytes);
        ids = reinterpret_cast<u32*>(objects + table.mCount);
        mOwner.mpFileObjects = objects;
    }
    u64 at = table.mOffset;
    for (u32 i = 0; i < table.mCount; ++i) {
        if (at + 8 > mSize) return fail();
        const u32 classId = word(at), objectId = word(at + 4);
        at += 8;
        if (classId == 0) continue;
        KxDTI* record = KxDTI::findById(classId);
        if (!isFileObjectClass(record)) return fail();
        KxObject* object = record->isAbstract() ? nullptr : record->newInstance();
        if (object == nullptr) return true;  // the rest stay null
        KxPropertyList list;
        object->buildPropertyList(list);
        for (KxProperty* p = list.first(); p != nullptr && mOk; p = p->mNext) readFileObjectValue(at, *p);
        if (mApply && !mOk) {
            // Cannot happen after a passed check; stop reading, keep the rest null.
            list.clear();
            kxDelete(object);
            mOk = true;
            return true;
        }
        if (mApply) {
            if (KxProperty* id = list.findByName("mId")) id->setU32(objectId);
            objects[i] = object;
            ids[i] = objectId;
        }
        list.clear();
        if (!mApply) kxDelete(object);
        if (!mOk) return false;
    }
    return true;
}

void GUILayoutRelocator::createVertexBuffer() {
    const u32 bytes = word(0x090);
    if (!mApply || bytes == 0) return;
    nDraw::VertexBuffer* buffer = nDraw::allocate<nDraw::VertexBuffer>(bytes, u32{nDraw::kUsageStatic}, nullptr);
    if (buffer == nullptr) return;
    if (void* data = buffer->lock(nDraw::kLockWriteDiscard)) {
        std::memcpy(data, mpRaw + word(kVertexBlockSlot), bytes);
        buffer->unlock();
    }
    mOwner.mpVertexBuffer = buffer;
}
