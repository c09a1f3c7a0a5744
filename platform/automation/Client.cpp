#include "platform/automation/Client.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace nAutomation {

namespace {

constexpr u32 kScriptMaxBytes = 1u << 20;

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool isWholeNumber(const std::string& text) {
    char* end = nullptr;
    std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0';
}

bool isNumber(const std::string& text) {
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0';
}

// The words with one blank between each two, as one report line.
std::string joined(std::initializer_list<std::string_view> words) {
    std::string line;
    for (std::string_view word : words) {
        if (!line.empty()) line += ' ';
        line.append(word.data(), word.size());
    }
    return line;
}

bool isSwitch(const std::string& text, bool& on) {
    std::string lower;
    for (char c : text) lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "on" || lower == "true") return on = true, true;
    if (lower == "off" || lower == "false") return on = false, true;
    return false;
}

}  // namespace

Client::~Client() { shutdown(); }

bool Client::init(const char* path) {
    shutdown();
    if (path == nullptr || *path == '\0') return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::string text(kScriptMaxBytes + 1, '\0');
    file.read(text.data(), std::streamsize(text.size()));
    if (file.bad() || file.gcount() > std::streamsize(kScriptMaxBytes)) return false;
    text.resize(size_t(file.gcount()));
    if (!parse(text)) return false;
    mReportPath = path;
    mReportPath += ".report";
    mpReport = std::fopen(mReportPath.c_str(), "wb");
    if (mpReport == nullptr) return false;
    mInitialised = true;
    return true;
}

bool Client::parse(const std::string& text) {
    mLines.clear();
    std::istringstream lines(text);
    std::string raw;
    while (std::getline(lines, raw)) {
        const std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        const size_t blank = line.find(' ');
        const std::string word = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? "" : trimmed(line.substr(blank + 1));
        Line parsed;
        if (word == "exit") {
            parsed.mCode = CODE_EXIT;
        } else if (word == "run") {
            parsed.mCode = rest.empty() ? CODE_RUN : CODE_RUN_BENCHMARK;
            parsed.mName = rest;
        } else if (word == "list-options") {
            parsed.mCode = CODE_GET_ALL_OPTIONS;
        } else if (word == "get-options") {
            parsed.mCode = CODE_GET_CURRENT_OPTIONS;
        } else if (word == "list-benchmarks") {
            parsed.mCode = CODE_GET_BENCHMARKS;
        } else if (word == "set") {
            const size_t equals = rest.find('=');
            if (equals == std::string::npos) return false;
            Setting setting{trimmed(rest.substr(0, equals)), trimmed(rest.substr(equals + 1))};
            if (!mLines.empty() && mLines.back().mCode == CODE_SET_OPTIONS) {
                mLines.back().mSettings.push_back(setting);
                continue;
            }
            parsed.mCode = CODE_SET_OPTIONS;
            parsed.mSettings.push_back(setting);
        } else {
            return false;
        }
        mLines.push_back(parsed);
    }
    return true;
}

void Client::shutdown() {
    if (mpReport != nullptr) std::fclose(mpReport);
    mpReport = nullptr;
    mInitialised = false;
    mpCurrent = nullptr;
}

bool Client::ready() {
    if (!mInitialised) std::fprintf(stderr, "ERROR: %s\n", "OA not initialized.");
    return mInitialised;
}

void Client::report(const std::string& line) {
    std::fputs(line.c_str(), mpReport);
    std::fputc('\n', mpReport);
    std::fflush(mpReport);
}

Command Client::nextCommand() {
    Command command;
    if (!ready()) return command;
    if (mNextLine >= mLines.size()) {
        report("exit");
        shutdown();
        return command;
    }
    mpCurrent = &mLines[mNextLine++];
    mNextSetting = 0;
    command.mCode = mpCurrent->mCode;
    mCommandName = mpCurrent->mName;
    command.mpName = mCommandName.empty() ? nullptr : mCommandName.c_str();
    if (command.mCode == CODE_EXIT) {
        report("exit");
        shutdown();
    }
    return command;
}

void Client::declareOption(const OptionRecord& option) {
    if (!ready() || option.mpName == nullptr) return;
    if (declaredType(option.mpName) == 0) mDeclared.push_back({option.mpName, option.mDataType});
    std::string line = joined({"option", option.mpName, std::to_string(option.mDataType)});
    if (option.mDataType == TYPE_ENUM && option.mpValueText != nullptr) line = joined({line, option.mpValueText});
    if (option.mDataType == TYPE_INT || option.mDataType == TYPE_FLOAT) {
        char range[96];
        std::snprintf(range, sizeof range, " %g..%g", option.mMinimum, option.mMaximum);
        line += range;
    }
    report(line);
}

std::string Client::valueText(const Value& value) const {
    char text[64];
    switch (value.mDataType) {
    case TYPE_INT:
    case TYPE_BOOL:
        return std::to_string(value.mInt);
    case TYPE_FLOAT:
        std::snprintf(text, sizeof text, "%f", value.mFloat);
        return text;
    case TYPE_ENUM:
        return value.mpText != nullptr ? value.mpText : "";
    default:
        return "";
    }
}

void Client::sendOptionValue(const char* name, const Value& value) {
    if (!ready() || name == nullptr) return;
    report(joined({"value", name, std::to_string(value.mDataType), valueText(value)}));
}

u32 Client::declaredType(const std::string& name) const {
    for (const Declared& option : mDeclared) {
        if (option.mName == name) return option.mDataType;
    }
    return 0;
}

bool Client::nextOptionValue(const char*& name, Value& value) {
    if (!ready() || mpCurrent == nullptr || mpCurrent->mCode != CODE_SET_OPTIONS) return false;
    if (mNextSetting >= mpCurrent->mSettings.size()) return false;
    const Setting& setting = mpCurrent->mSettings[mNextSetting++];
    mValueName = setting.mName;
    mValueText = setting.mText;
    name = mValueName.c_str();
    value = Value{};
    bool on = false;
    u32 type = declaredType(setting.mName);
    if (type == 0) {
        type = isSwitch(mValueText, on) ? TYPE_BOOL : isWholeNumber(mValueText) ? TYPE_INT
                                                  : isNumber(mValueText)        ? TYPE_FLOAT
                                                                                : TYPE_ENUM;
    }
    value.mDataType = type;
    switch (type) {
    case TYPE_BOOL:
        value.mInt = isSwitch(mValueText, on) ? s32(on) : std::atoi(mValueText.c_str()) != 0;
        break;
    case TYPE_INT:
        value.mInt = std::atoi(mValueText.c_str());
        break;
    case TYPE_FLOAT:
        value.mFloat = std::strtod(mValueText.c_str(), nullptr);
        break;
    default:
        value.mpText = mValueText.c_str();
        break;
    }
    return true;
}

void Client::declareBenchmark(const char* name) {
    if (ready() && name != nullptr) report(joined({"benchmark", name}));
}

void Client::startBenchmark() {
    if (ready()) report("start");
}

void Client::displayFrame(f64 time) {
    if (!ready()) return;
    char line[64];
    std::snprintf(line, sizeof line, "frame %f", time);
    report(line);
}

void Client::resultValue(const char* name, const Value& value) {
    if (!ready() || name == nullptr) return;
    report(joined({"result", name, std::to_string(value.mDataType), valueText(value)}));
}

void Client::endBenchmark() {
    if (ready()) report("end");
}

void Client::signal(u32 kind, const MessageRecord& message) {
    if (!ready()) return;
    report(joined({"signal", std::to_string(kind), message.mpText != nullptr ? message.mpText : ""}));
}

}  // namespace nAutomation
