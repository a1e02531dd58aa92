// league-admin run end to end in a scratch league folder.
#include "adminRun.hpp"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "faultLeague.hpp"

namespace adminRun {

harness::Files leagueWith(const Changes& changes) {
    harness::Files files = fault::smallLeague();
    for (const auto& [name, text] : changes) {
        if (text) {
            // An empty string still counts as a table: it puts an empty file in the small league's
            // place, and only nullopt takes the name out.
            files[name] = *text;
        } else {
            files.erase(name);
        }
    }
    return files;
}

harness::Setup setup(std::vector<std::string> arguments, const Changes& changes,
                     std::string input) {
    harness::Setup setup;
    setup.program = adminBinary();
    setup.arguments = std::move(arguments);
    setup.data = leagueWith(changes);
    setup.input = std::move(input);
    return setup;
}

std::string demoTable(const char* name) {
    // Binary mode and the stream buffer iterators keep each byte, blanks and line ends included; a
    // file that does not open gives an empty string.
    std::ifstream in(std::filesystem::path(LEAGUE_DEMO_DATA) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::map<std::string, int> callCounts(const harness::Result& result, const std::string& counts) {
    std::map<std::string, int> found;
    // An output that the run did not leave is read as an empty table, so the map comes back empty.
    std::istringstream table(result.output(counts).value_or(""));
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) {
            words.push_back(word);
        }
        // "% time  seconds  usecs/call  calls  [errors]  syscall": a row starts with a number.
        if (words.size() >= 5 && std::isdigit(static_cast<unsigned char>(words[0][0])) != 0) {
            // The errors column may be blank, so a row has five words or six: the call's name is
            // the last in both, its count the fourth.
            found[words.back()] = std::stoi(words[3]);
        }
    }
    return found;
}

std::string adminBinary() {
    return LEAGUE_ADMIN_BINARY;
}

std::string leagueBinary() {
    return harness::leagueBinary();
}

}  // namespace adminRun
