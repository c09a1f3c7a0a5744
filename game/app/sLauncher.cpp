#include "game/app/sLauncher.h"

#include <cstring>

#include "app/main/KxCallTrace.h"
#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "game/app/cAppMainLink.h"
#include "game/app/sAppSystems.h"
#include "game/unit/sAppUnit.h"
#include "platform/online/Online.h"

KX_DEFINE_CLASS(sLauncher, cSystem, 0);

sLauncher* sLauncher::mpInstance = nullptr;

sLauncher::sLauncher() {
    if (mpInstance != nullptr) return;
    mpInstance = this;
    if (nOnline::isRunning()) nOnline::setOverlayNotificationPosition(0);
}

sLauncher::~sLauncher() {
    // Tests make and drop launchers one after another; none outlives its
    // registration.
    if (mpInstance == this) mpInstance = nullptr;
}

sLauncher* sLauncher::create() { return static_cast<sLauncher*>(DTI.newInstance()); }

void sLauncher::update() { kxTraceCall("sLauncher", "update"); }
void sLauncher::clear() { kxTraceCall("sLauncher", "clear"); }

void sLauncher::changeEpisodeSet(s32 episodeSet) {
    mEpisodeSet = episodeSet;
    if (cAppMainLink* main = cAppMainLink::getInstance()) main->switchEpisodeSet();
}

void sLauncher::setEpisodeSet(s32 episodeSet) {
    if (episodeSet < EPISODE_NONE || episodeSet > EPISODE_COLLECTION) return;
    if (mEpisodeSet == EPISODE_NONE) mEpisodeSet = episodeSet;
    sAppSound* sound = sAppSound::getInstance();
    if (sound != nullptr) sound->forgetPlayingBgm();
    if (cAppMainLink* main = cAppMainLink::getInstance()) main->switchEpisodeSet();
    if (sAppUnit* units = sAppUnit::getInstance()) units->onSetChanged();
    if (sound != nullptr) sound->clearBgmSlots();
}

void sLauncher::resetEpisodeSet() {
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

// A path buffer that cuts its text at the launcher's path size.
struct PathText {
    char text[sLauncher::PATH_SIZE] = {};
    size_t length = 0;

    void append(const char* part, size_t count) {
        const size_t room = sizeof(text) - 1 - length;
        if (count > room) count = room;
        std::memcpy(text + length, part, count);
        length += count;
        text[length] = '\0';
    }
    void append(const char* part) { append(part, std::strlen(part)); }
};

bool startsWith(const char* text, const char* prefix, size_t prefixLength) {
    return std::strncmp(text, prefix, prefixLength) == 0;
}

}  // namespace

const char* sLauncher::mapAssetPath(KxString& out, const char* path) const {
    out.release();
    if (path == nullptr || isCommonPath(path)) return path;
    const char* folder = setFolder(mEpisodeSet);
    if (folder == nullptr) return path;
    // The root and the prefixes count only where they begin the path (the
    // prefixes right after the root), as every caller builds them.
    PathText mapped;
    const char* rest = path;
    KxString root;
    if (sResource* resource = sResource::getInstance()) root = resource->getResourcePath();
    const size_t rootLength = root.length();
    if (rootLength != 0 && startsWith(rest, root.text(), rootLength) && rest[rootLength] == '\\') {
        mapped.append(rest, rootLength + 1);
        rest += rootLength + 1;
    }
    for (const char* prefix : {"archive\\", "movie\\"}) {
        const size_t prefixLength = std::strlen(prefix);
        if (!startsWith(rest, prefix, prefixLength)) continue;
        mapped.append(prefix, prefixLength);
        rest += prefixLength;
    }
    mapped.append(folder);
    mapped.append(rest);
    out.assign(mapped.text);
    return out.text();
}
