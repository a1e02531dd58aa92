// league-admin's commands: what each one's words are, the arguments it takes, and how the
// words of a command line name one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace admin {

enum class Action {
    init,
    check,
    userAdd,
    userPasswd,
    userRemove,
    userList,
    sessions,
    settingHistory,
    import,
    exportTable,
    edit,
    matchdayStart,
    matchdayLock,
    matchdayClose,
    matchdayStatus,
    standings
};

// What a command's words name, and how many arguments it takes after them.
struct CommandForm {
    std::string_view words;  // "init", "user add"
    Action action;
    std::size_t least;
    std::size_t most;
    const char* operands;
};

// The form that the first words name, or null.
const CommandForm* formOf(const std::vector<std::string_view>& words);

// The group a command of two words belongs to ("user", "setting"), or empty for one word.
std::string_view groupOf(std::string_view words);

// What the group `group` takes after it: "add, passwd, remove or list".
std::string subcommandsOf(std::string_view group);

// Whether `word` begins commands of two words.
bool isGroup(std::string_view word);

// league-admin --help.
void printHelp();

}  // namespace admin
