// league-admin's commands: the table of their forms, and its help.
#include "admin/commands.hpp"

#include <algorithm>
#include <cstdio>

namespace admin {
namespace {

// Matches the words of a command line against one table of forms, and answers from the same table
// which words are groups and what subcommands they have. Each row holds the command's words, its
// action, the fewest and the most arguments it takes, and how to name those arguments. The lookups
// assume that a command has one word, or two with a single space between them. Rows of one group
// are listed to the user in the order they have here. The help is a separate text kept by hand, so
// a new or changed row needs its lines there too.
constexpr CommandForm commandForms[] = {
    {"init", Action::init, 0, 1, "[DIR]"},
    {"check", Action::check, 0, 1, "[DIR]"},
    {"user add", Action::userAdd, 3, 3, "NAME USERNAME ROLE"},
    {"user passwd", Action::userPasswd, 1, 1, "USERNAME"},
    {"user remove", Action::userRemove, 1, 1, "USERNAME"},
    {"user list", Action::userList, 0, 0, "no argument"},
    {"sessions", Action::sessions, 0, 0, "no argument"},
    {"import", Action::import, 2, 2, "teams or footballers, and a FILE"},
    {"export", Action::exportTable, 1, 2, "TABLE [FILE]"},
    {"edit", Action::edit, 1, 1, "TABLE"},
    {"setting history", Action::settingHistory, 0, 1, "[N]"},
    {"matchday start", Action::matchdayStart, 0, 0, "no argument"},
    {"matchday lock", Action::matchdayLock, 0, 0, "no argument"},
    {"matchday close", Action::matchdayClose, 0, 0, "no argument"},
    {"matchday status", Action::matchdayStatus, 0, 0, "no argument"},
    {"standings", Action::standings, 0, 0, "no argument"},
};

}  // namespace

// Gives the part before the space: "user add" has the group "user", while "check" has none and
// gives an empty view. The view points into `words`, so it lives only as long as that text does.
std::string_view groupOf(std::string_view words) {
    std::size_t space = words.find(' ');
    return space == std::string_view::npos ? std::string_view() : words.substr(0, space);
}

// `words` must hold at least one word, since words[0] is read without a test. Words beyond the
// command are ignored, and the number of arguments is not checked here; the caller has the limits
// in the form it gets. The pointer leads into the constant table, so it stays valid and must not
// be freed.
const CommandForm* formOf(const std::vector<std::string_view>& words) {
    for (const CommandForm& form : commandForms) {
        std::string_view group = groupOf(form.words);
        // A one-word command is compared with the first word alone. For a group, both words must
        // match: with "user add", the group is "user", substr(5) skips it and the space, and "add"
        // is compared with words[1]. The size test comes first, so that "user" by itself never
        // reads a second word.
        if (group.empty() ? words[0] == form.words
                          : words.size() > 1 && words[0] == group &&
                                form.words.substr(group.size() + 1) == words[1]) {
            return &form;
        }
    }
    // Null stands for an unknown word, a group without a subcommand and a group with an unknown
    // one; isGroup on the first word tells the last two from the first.
    return nullptr;
}

// Expects the name of a group, not an empty view, since one-word commands have an empty group and
// would match that. A name that no row has as its group gives an empty text.
std::string subcommandsOf(std::string_view group) {
    std::vector<std::string_view> names;
    for (const CommandForm& form : commandForms) {
        if (groupOf(form.words) == group) {
            // Skips the group and the one space after it, so "matchday start" leaves "start".
            names.push_back(form.words.substr(group.size() + 1));
        }
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The first name takes no separator, the last takes " or " and those between take a comma:
        // the user group gives "add, passwd, remove or list". The test for the first name must
        // come before the one for the last, because in a group of one, such as setting, the only
        // name is both.
        text += std::string(i == 0                  ? ""
                            : i + 1 == names.size() ? " or "
                                                    : ", ") +
                std::string(names[i]);
    }
    return text;
}

// True only for the first word of a two-word command: "user" and "matchday" are groups, while
// "check" is not, as its own row has no group.
bool isGroup(std::string_view word) {
    return std::ranges::any_of(
        commandForms, [word](const CommandForm& form) { return groupOf(form.words) == word; });
}

void printHelp() {
    // The adjacent literals join into one string, written by a single call. fputs takes it as it
    // is, so a percent sign in the help would need no doubling, as it would with printf. Each line
    // has to carry its own newline.
    std::fputs(
        "Usage: league-admin [OPTION]... COMMAND [ARGUMENT]...\n"
        "Start a league, check its tables, manage its users, import, export and edit its\n"
        "tables, and play its matchdays. A league folder holds the tables in data/ and what\n"
        "league writes in outputfiles/; it is the working directory unless -C or DIR names\n"
        "another.\n"
        "\n"
        "Commands:\n"
        "  init [--demo] [DIR]          make a new scored league in DIR: empty tables and a\n"
        "                               configuration, or with --demo the demo league\n"
        "  check [--strict] [DIR]       report what in the tables will not work as expected\n"
        "  user add NAME USERNAME ROLE  add a user; ROLE is participante, cronista or\n"
        "                               administrador\n"
        "  user passwd USERNAME         give a user a new password\n"
        "  user remove USERNAME         remove a user\n"
        "  user list                    list the users, without their passwords\n"
        "  sessions                     list the sessions running: user, role, since when,\n"
        "                               process\n"
        "  import teams FILE            put the teams or footballers of a CSV file into their\n"
        "  import footballers FILE      table: a line whose id the table holds replaces that\n"
        "                               record, a new id is added; - reads standard input\n"
        "  export TABLE [FILE]          write a table as CSV to FILE or standard output; TABLE\n"
        "                               is users, configuration, rosters, membership,\n"
        "                               footballers or teams\n"
        "  edit TABLE                   edit a table with $VISUAL, $EDITOR or vi, checked\n"
        "                               before it is carried; TABLE as for export\n"
        "  setting history [N]          show how many carries the history keeps, or keep N\n"
        "  matchday start               make the league scored: points, results, line-ups\n"
        "  matchday lock                record the line-ups that score the open matchday\n"
        "  matchday close [--empty]     score the open matchday into the ratings and values,\n"
        "                               and open the next one\n"
        "  matchday status              the open matchday, its lock, and its points by team\n"
        "  standings [--matchday=N] [--format=FORMAT] [-o FILE]\n"
        "                               every roster ranked, with its points in each closed\n"
        "                               matchday; FORMAT is text, csv or html\n"
        "A password is read from the terminal, twice and without echo, or else as one line of\n"
        "standard input; never from the command line. A user who has a session running is\n"
        "neither given a new password nor removed. A CSV file to import starts with a\n"
        "header row naming its columns: id,name for teams, id,team,name,price,value for\n"
        "footballers (value may be left out); other columns are ignored.\n"
        "\n"
        "Options:\n"
        "  -C, --directory=DIR  use the league folder DIR instead of the working directory\n"
        "      --demo           init: fill the new league with the demo league\n"
        "      --strict         check: count warnings as errors\n"
        "      --columns=MAP    import: the header names of the columns, as COLUMN=NAME\n"
        "                       pairs separated by commas (id=Number,name=Player)\n"
        "      --cut            import: cut a name longer than its field at its width\n"
        "      --dash=CHAR      import: put CHAR in the place of each '-' in a footballer's\n"
        "                       name, which cannot hold one\n"
        "      --with-rosters   user remove: remove the user's rosters too, and their links\n"
        "      --with-passwords\n"
        "                       export users: the passwords too, which the table keeps in\n"
        "                       the clear; a new FILE is readable by its owner alone\n"
        "      --empty          matchday close: close it though no footballer has points\n"
        "      --matchday=N     standings: as they stood after matchday N\n"
        "      --format=FORMAT  standings: text (the default), csv or html\n"
        "  -o, --output=FILE    standings: write them to FILE, whole or not at all\n"
        "      --help           display this help and exit\n"
        "      --version        output version information and exit\n"
        "\n"
        "Exit status: 0 when the command did its work (check: found no error), 1 when it was\n"
        "refused or failed (check: found an error), 2 for a usage error.\n",
        stdout);
}

}  // namespace admin
