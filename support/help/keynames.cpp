// Naming the installation's keys in the help texts.
#include "support/help/keynames.h"

namespace velmo {

namespace {

// The function keys by their scan codes: F1-F10 and their shifted, control and alternate forms,
// then F11 and F12 with theirs.
struct FunctionKeys {
    int first;
    int count;
    int number;  // of the first key: 1 for F1, 11 for F11
    const char* prefix;
};
constexpr FunctionKeys Functions[] = {
    {59, 10, 1, ""},  {84, 10, 1, "Shift-"},  {94, 10, 1, "Ctrl-"},  {104, 10, 1, "Alt-"},
    {133, 2, 11, ""}, {135, 2, 11, "Shift-"}, {137, 2, 11, "Ctrl-"}, {139, 2, 11, "Alt-"},
};

std::string replaced(std::string text, const std::string& part, const std::string& by) {
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + by.size()))
        text.replace(at, part.size(), by);
    return text;
}

}  // namespace

std::string keyName(int scanCode) {
    for (const FunctionKeys& keys : Functions) {
        if (scanCode < keys.first || scanCode >= keys.first + keys.count) continue;
        std::string name = "<";
        name += keys.prefix;
        name += 'F';
        name += std::to_string(keys.number + scanCode - keys.first);
        name += '>';
        return name;
    }
    return "";
}

std::string withKeyNames(std::string text, const HelpKeys& keys) {
    const struct {
        const char* part;
        int scanCode;
        const char* unnamed;
    } parts[] = {
        {"<help key>", keys.help, "the help key"},
        {"<list key>", keys.list, "the list key"},
        {"<calculator key>", keys.calculator, "the calculator key"},
    };
    for (const auto& part : parts) {
        const std::string name = keyName(part.scanCode);
        text = replaced(std::move(text), part.part, name.empty() ? part.unnamed : name);
    }
    return text;
}

HelpText withKeyNames(HelpText help, const HelpKeys& keys) {
    for (std::string& line : help.general) line = withKeyNames(std::move(line), keys);
    for (auto& [field, lines] : help.fields)
        for (std::string& line : lines) line = withKeyNames(std::move(line), keys);
    for (auto& [field, hint] : help.hints) hint = withKeyNames(std::move(hint), keys);
    return help;
}

}  // namespace velmo
