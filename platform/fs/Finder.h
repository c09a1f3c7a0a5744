#pragma once
// A directory search by an engine pattern: the folder part is resolved as any
// engine path, the last component may hold '*' and '?' and is matched without
// regard to case. Entries come in the Windows manner: "." and ".." first (when
// the pattern matches them), then the others by name. Host names the engine
// could not address (not expressible in Shift-JIS, or holding '\' or ':') are
// left out. The entries are listed when the search starts; each one is
// examined when it is handed out, and one removed meanwhile is skipped.
#include <string>
#include <vector>

#include "platform/fs/EntryInfo.h"
#include "platform/types.h"

namespace nFs {

class Finder {
public:
    // Starts a new search (closing an open one) and hands out its first entry.
    // False, with lastError, when the folder cannot be read (nOs::kErrorPathNotFound)
    // or nothing matches (nOs::kErrorFileNotFound).
    bool first(const char* enginePattern, EntryInfo& entry);
    // The next entry; false with nOs::kErrorNoMoreFiles at the end, or without a search.
    bool next(EntryInfo& entry);
    void close();
    bool isOpen() const;
    u32 lastError() const;

private:
    bool fail(u32 error);

    bool mOpen = false;
    std::string mDirectory;               // host folder, ending in '/'
    std::vector<std::string> mNames;      // host names still to hand out, in order
    size_t mNext = 0;
    u32 mLastError = 0;
};

}  // namespace nFs
