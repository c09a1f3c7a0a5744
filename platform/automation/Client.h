#pragma once
// nAutomation::Client: the benchmark automation client. It stands in for an
// automation plug-in, but loads no code: init reads a command script, a text
// file of one command a line, and every later call answers from it or writes
// what the program reports into a report file beside the script (the
// script's path with ".report" appended).
//
// Script lines (blank lines and lines starting with '#' are skipped):
//   exit | run | list-options | get-options | list-benchmarks
//   run <benchmark name>
//   set <name>=<value>   consecutive lines form one set-options command
// A set value takes the type its option was declared with; an option never
// declared takes bool for on/off/true/false, integer for a whole number,
// float for another number and text otherwise.
//
// Until init succeeds (and after an exit command) every call prints
// "ERROR: OA not initialized." to stderr, and nextCommand answers exit.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/types.h"

namespace nAutomation {

enum Code : u32 {
    CODE_EXIT = 0,
    CODE_RUN = 1,
    CODE_GET_ALL_OPTIONS = 2,
    CODE_GET_CURRENT_OPTIONS = 3,
    CODE_SET_OPTIONS = 4,
    CODE_GET_BENCHMARKS = 5,
    CODE_RUN_BENCHMARK = 6,
};

enum DataType : u32 {
    TYPE_INT = 2,
    TYPE_FLOAT = 3,
    TYPE_ENUM = 4,
    TYPE_BOOL = 5,
};

struct Command {
    u32 mSize = 16;
    u32 mCode = CODE_EXIT;
    const char* mpName = nullptr;  // of the benchmark to run; null for none
};

// An option as the program declares it; a value list is declared once per
// value name.
struct OptionRecord {
    u32 mSize = 88;
    u32 mDataType = 0;
    const char* mpName = nullptr;
    const char* mpValueText = nullptr;  // value lists: the value name
    f64 mMinimum = 0.0;
    f64 mMaximum = 0.0;
    s32 mStepCount = -1;
    struct Dependency {
        u32 mSize = 40;
    } mDependency;
};

struct Value {
    u32 mDataType = 0;
    s32 mInt = 0;
    f64 mFloat = 0.0;
    const char* mpText = nullptr;  // TYPE_ENUM
};

struct MessageRecord {
    u32 mSize = 16;
    u32 mKind = 33;
    const char* mpText = nullptr;
};

class Client {
public:
    static constexpr u32 SIGNAL_ERROR = 1;

    Client() = default;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client();

    // Reads the script at `path`; false when it cannot be read or the report
    // beside it cannot be written.
    bool init(const char* path);
    bool isInitialised() const { return mInitialised; }
    const std::string& getReportPath() const { return mReportPath; }

    // The next command; the end of the script is an exit. An exit ends the
    // client.
    Command nextCommand();
    void declareOption(const OptionRecord& option);
    void sendOptionValue(const char* name, const Value& value);
    // The next value of the current set-options command; false when none is
    // left.
    bool nextOptionValue(const char*& name, Value& value);
    void declareBenchmark(const char* name);
    void startBenchmark();
    void displayFrame(f64 time);
    void resultValue(const char* name, const Value& value);
    void endBenchmark();
    void signal(u32 kind, const MessageRecord& message);

private:
    struct Setting {
        std::string mName;
        std::string mText;
    };
    struct Line {
        u32 mCode = CODE_EXIT;
        std::string mName;
        std::vector<Setting> mSettings;
    };
    struct Declared {
        std::string mName;
        u32 mDataType = 0;
    };

    bool ready();
    void shutdown();
    void report(const std::string& line);
    bool parse(const std::string& text);
    u32 declaredType(const std::string& name) const;
    std::string valueText(const Value& value) const;

    bool mInitialised = false;
    std::FILE* mpReport = nullptr;
    std::string mReportPath;
    std::vector<Line> mLines;
    u32 mNextLine = 0;
    const Line* mpCurrent = nullptr;
    u32 mNextSetting = 0;
    std::vector<Declared> mDeclared;
    std::string mCommandName;
    std::string mValueName;
    std::string mValueText;
};

}  // namespace nAutomation
