#include "game/app/sLauncher.h"

#include <cstring>

#include "app/main/KxCallTrace.h"
#include "app/main/sSkeletonMain.h"
#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppSystems.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(sLauncher, cSystem, 0);

sLauncher* sLauncher::mpInstance = nullptr;

sLauncher::sLauncher() { mpInstance = this; }

sLauncher::~sLauncher() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sLauncher::update() { kxTraceCall("sLauncher", "update"); }
void sLauncher::clear() { kxTraceCall("sLauncher", "clear"); }

void sLauncher::changeEpisodeSet(s32 episodeSet) {
    mEpisodeSet = episodeSet;
    if (sSkeletonMain* main = sSkeletonMain::getInstance()) main->switchEpisodeSet();
}

void sLauncher::setEpisodeSet(s32 episodeSet) {
    if (episodeSet < 0 || episodeSet > EPISODE_COLLECTION) return;
    if (mEpisodeSet == EPISODE_NONE) mEpisodeSet = episodeSet;
    sAppSound* sound = sAppSound::getInstance();
    if (sound != nullptr) sound->forgetPlayingBgm();
    if (sSkeletonMain* main = sSkeletonMain::getInstance()) main->switchEpisodeSet();
    if (sAppUnit* units = sAppUnit::getInstance()) units->onSetChanged();
    if (sound != nullptr) sound->clearBgmSlots();
}

void sLauncher::leaveEpisodeSet() {
    if (mEpisodeSet == EPISODE_NONE) return;
    changeEpisodeSet(EPISODE_NONE);
    // The set's banks stay; only the request slots are forgotten.
    if (sAppSound* sound = sAppSound::getInstance()) sound->clearBgmSlots();
}

namespace {

const char* const kCommonFolders[] = {"system\\", "shortcut\\", "sc\\",        "custom_shaders\\",
                                      "UI\\",     "sound\\",    "app_system\\", "scene\\texture\\",
                                      "msgCommon\\", "special\\", "archive\\common"};

bool isCommonPath(const char* path) {
    if (std::strstr(path, "VX\\") != nullptr || std::strstr(path, "QK\\") != nullptr) return true;
    for (const char* folder : kCommonFolders)
        if (std::strstr(path, folder) != nullptr) return true;
    return std::strchr(path, '\\') == nullptr;
}

const char* setFolder(s32 episodeSet) {
    switch (episodeSet) {
    case sLauncher::EPISODE_VX: return "VX\\";
    case sLauncher::EPISODE_QK: return "QK\\";
    case sLauncher::EPISODE_NONE:
    case sLauncher::EPISODE_COLLECTION: return "";
    default: return nullptr;
    }
}

}  // namespace

const char* sLauncher::mapAssetPath(KxString& out, const char* path) const {
    out.release();
    if (path == nullptr || isCommonPath(path)) return path;
    // The root and the prefixes stand at the path's start, as every caller
    // builds them; the skip count never passes the path's end.
    const size_t length = std::strlen(path);
    size_t skip = 0;
    KxString root;
    if (sResource* resource = sResource::getInstance()) root = resource->getResourcePath();
    if (root.length() != 0 && std::strstr(path, root.text()) != nullptr) {
        out.assign(root.text()).append("\\");
        skip = out.length();
    }
    for (const char* prefix : {"archive\\", "movie\\"}) {
        if (std::strstr(path, prefix) == nullptr) continue;
        out.append(prefix);
        skip += std::strlen(prefix);
    }
    const char* folder = setFolder(mEpisodeSet);
    if (folder == nullptr) return path;
    out.append(folder);
    out.append(path + (skip < length ? skip : length));
    return out.text();
}
