// kx_classlist: lists the class records of the program, one line each, so a
// developer sees which classes exist and which are still to be built (a class
// that is not built yet has size 0 and creates nothing).
//
//     kx_classlist [--from NAME] [--depth N] [--sort] [--flat] [--abstract] [--hidden] [--all]
//     kx_classlist --help
//
// Lines are tab-separated: the name (indented two spaces per level unless
// --flat), the parent's name, the flags, the instance size, and whether the
// record creates instances. The options are those of a KxDtiArray, which the
// tool fills and prints. A summary and the start-up check's findings go to
// the standard error.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/object/KxDtiArray.h"
#include "registry/KxClassRegistry.h"
#include "registry/KxClassSearch.h"

namespace {

constexpr int EXIT_USAGE = 2;

struct Arguments {
    KxDtiArray::DtiSearchParam& mOptions;
    const char* mpFrom = "KxObject";
};

void printUsage() {
    std::fputs(
        "usage: kx_classlist [--from NAME] [--depth N] [--sort] [--flat] [--abstract] [--hidden] [--all]\n"
        "  --from NAME  start at the class NAME (default KxObject)\n"
        "  --depth N    search N levels below the start only (default: all)\n"
        "  --sort       list in byte order of the names\n"
        "  --flat       do not indent names by their level\n"
        "  --abstract   list abstract classes too\n"
        "  --hidden     list hidden classes too\n"
        "  --all        list abstract and hidden classes too\n",
        stderr);
}

bool parseDepth(const char* text, s32& depth) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 0 || value > 0x7FFFFFFF) {
        return false;
    }
    depth = static_cast<s32>(value);
    return true;
}

bool parseArguments(int argc, char** argv, Arguments& out) {
    KxDtiArray::DtiSearchParam& options = out.mOptions;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "--from") == 0 && hasValue) {
            out.mpFrom = argv[++i];
        } else if (std::strcmp(arg, "--depth") == 0 && hasValue) {
            if (!parseDepth(argv[++i], options.mNestDepth)) {
                return false;
            }
        } else if (std::strcmp(arg, "--sort") == 0) {
            options.mSortNames = true;
        } else if (std::strcmp(arg, "--flat") == 0) {
            options.mNestSpaces = false;
        } else if (std::strcmp(arg, "--abstract") == 0) {
            options.mIncludeAbstract = true;
        } else if (std::strcmp(arg, "--hidden") == 0) {
            options.mIncludeHidden = true;
        } else if (std::strcmp(arg, "--all") == 0) {
            options.mIncludeAbstract = true;
            options.mIncludeHidden = true;
        } else {
            return false;
        }
    }
    return true;
}

const char* flagText(const KxDTI& record) {
    if (record.isAbstract()) {
        return record.isHidden() ? "abstract,hidden" : "abstract";
    }
    return record.isHidden() ? "hidden" : "-";
}

const char* parentText(const KxDTI& record) {
    const KxDTI* parent = record.getParent();
    return parent != nullptr && parent->getName() != nullptr ? parent->getName() : "-";
}

void printEntry(const KxDtiArray::DtiSave& entry, bool indent) {
    const KxDTI& record = *entry.mpDti;
    const int spaces = indent ? static_cast<int>(entry.mDepth * 2) : 0;
    std::printf("%*s%s\t%s\t%s\t%u\t%s\n", spaces, "", record.getName(), parentText(record), flagText(record),
                record.getSize(), record.canCreate() ? "yes" : "no");
}

void printFinding(const char* message, void*) { std::fprintf(stderr, "check: %s\n", message); }

u32 countBuilt() {
    u32 built = 0;
    for (u32 entry = 0; entry < kxClassTableCount; ++entry) {
        built += kxClassTreeIsDefined(entry);
    }
    return built;
}

// Fills the list under the options of the command line and prints it.
int listClasses(KxDtiArray& list, int argc, char** argv) {
    Arguments arguments{list.mDtiSearchParam};
    if (!parseArguments(argc, argv, arguments)) {
        printUsage();
        return EXIT_USAGE;
    }
    const KxDTI* start = kxClassRoot.findByName(arguments.mpFrom);
    if (start == nullptr) {
        std::fprintf(stderr, "kx_classlist: no class named '%s'\n", arguments.mpFrom);
        return EXIT_USAGE;
    }
    if (!kxFillDtiArray(list, *start)) {
        std::fputs("kx_classlist: out of memory\n", stderr);
        return EXIT_FAILURE;
    }
    const u32 count = list.DtiArray.getLength();
    for (u32 i = 0; i < count; ++i) {
        printEntry(*list.getEntry(i), list.mDtiSearchParam.mNestSpaces);
    }
    std::fprintf(stderr, "%u classes listed; %u of the %u classes of the tree are built\n", count, countBuilt(),
                 kxClassTableCount);
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        printUsage();
        return EXIT_SUCCESS;
    }
    KxDtiArray* list = kxNew<KxDtiArray>();
    if (list == nullptr) {
        std::fputs("kx_classlist: out of memory\n", stderr);
        return EXIT_FAILURE;
    }
    const int status = listClasses(*list, argc, argv);
    kxDelete(list);
    if (status != EXIT_SUCCESS) {
        return status;
    }
    const u32 differences = kxCheckClassRecords(printFinding, nullptr);
    return differences == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
