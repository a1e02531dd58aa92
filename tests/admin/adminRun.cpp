// league-admin run end to end in a scratch league folder.
#include "adminRun.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "faultLeague.hpp"

namespace adminRun {

harness::Files leagueWith(const Changes& changes) {
    harness::Files files = fault::smallLeague();
    for (const auto& [name, text] : changes) {
        if (text) {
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
    std::ifstream in(std::filesystem::path(LEAGUE_DEMO_DATA) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string adminBinary() {
    return LEAGUE_ADMIN_BINARY;
}

std::string leagueBinary() {
    return harness::leagueBinary();
}

}  // namespace adminRun
