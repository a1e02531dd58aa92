// league-admin setting: the season's settings through the season's own calls.
#include "admin/setting.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "admin/recovery.hpp"
#include "season/season.hpp"

namespace admin {

// Shows the history's length when `carries` is empty and sets it otherwise. Both wait on
// finishEarlierCarry(), whose failure ends the command with status 1 before a setting is read or
// written.
int settingHistory(std::optional<int> carries) {
    if (!finishEarlierCarry()) {
        return 1;
    }
    if (!carries) {
        season::Result<int> length = season::historyLength();
        if (!length) {
            std::fprintf(stderr, "league-admin: cannot read the settings: %s\n",
                         length.failure().text().c_str());
            return 1;
        }
        std::printf("history %d\n", *length);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    season::Result<std::vector<std::string>> set = season::setHistoryLength(*carries);
    if (!set) {
        std::fprintf(stderr, "league-admin: cannot set the history's length: %s\n",
                     set.failure().text().c_str());
        return 1;
    }
    // The call has succeeded by now, so its warnings go to standard error and leave the status at
    // 0.
    for (const std::string& warning : *set) {
        std::fprintf(stderr, "league-admin: %s\n", warning.c_str());
    }
    return 0;
}

}  // namespace admin
