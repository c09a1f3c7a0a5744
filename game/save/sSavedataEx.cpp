#include "game/save/sSavedataEx.h"

#include <algorithm>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(sSavedataEx, sSavedata, 0);

namespace {

// "タスクステータス" in Shift-JIS.
constexpr char kTaskStatusName[] = "\x83\x5E\x83\x58\x83\x4E\x83\x58\x83\x65\x81\x5B\x83\x5E\x83\x58";

}  // namespace

void sSavedataEx::buildPropertyList(KxPropertyList& list) {
    sSavedata::buildPropertyList(list);
    list.add(KxProperty::field(this, kTaskStatusName, KX_PROP_TYPE_U32, &mTaskStatus));
}

void sSavedataEx::update() { mTaskStatus = isBusy() ? 2 : 0; }

// The file name, data id and registry of the next request; 8 when refused.
u32 sSavedataEx::prepare(const cSaveFileRequest& request, bool withBlock) {
    if (isBusy()) return 8;
    char path[cSaveFileRequest::PATH_BYTES];
    std::memcpy(path, request.mPath, sizeof path);
    path[sizeof path - 1] = '\0';
    setFileName(path);
    setDataId(DATA_ID);
    clearVariables();
    if (!withBlock) return 0;
    // The run's name is the path's first VARIABLE_NAME_LENGTH bytes.
    char name[VARIABLE_NAME_LENGTH + 1] = {};
    std::memcpy(name, path, std::min<size_t>(std::strlen(path), VARIABLE_NAME_LENGTH));
    return addBytes(request.mpData, request.mSize, name);
}

u32 sSavedataEx::saveFile(const cSaveFileRequest& request) {
    const u32 code = prepare(request, true);
    return code != 0 ? code : requestSave();
}

u32 sSavedataEx::loadFile(const cSaveFileRequest& request) {
    const u32 code = prepare(request, true);
    return code != 0 ? code : requestLoad();
}

u32 sSavedataEx::deleteFile(const cSaveFileRequest& request) {
    const u32 code = prepare(request, false);
    return code != 0 ? code : requestDelete();
}

u32 sSavedataEx::existsFile(const cSaveFileRequest& request, u8* pExists) {
    if (pExists != nullptr) *pExists = 0;
    if (isBusy()) return 8;
    char path[cSaveFileRequest::PATH_BYTES];
    std::memcpy(path, request.mPath, sizeof path);
    path[sizeof path - 1] = '\0';
    setFileName(path);
    return fileExists(pExists);
}
