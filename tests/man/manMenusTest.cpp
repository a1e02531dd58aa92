// The menus that the man page shows are the menus that league prints, line for line, and so is
// its example of the cronista's scoring.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "consoleCase.hpp"
#include "harness.hpp"
#include "manPage.hpp"

namespace {

// The lines of the first example (.EX to .EE) after the subsection heading, each with its
// line end; empty when the page has no such subsection.
std::string menuOnPage(const std::string& page, const std::string& heading) {
    std::istringstream lines(page);
    std::string line;
    while (std::getline(lines, line) && line != ".SS " + heading) {
    }
    while (std::getline(lines, line) && line != ".EX") {
    }
    std::string menu;
    while (std::getline(lines, line) && line != ".EE") {
        menu += manPage::unescape(line) + "\n";
    }
    return menu;
}

harness::Files smallLeague() {
    return {{"Usuarios.txt", cases::users},          {"Configuracion.txt", cases::config},
            {"Plantillas.txt", cases::rosters},      {"Jugadores_Plantillas.txt", cases::links},
            {"Futbolistas.txt", cases::footballers}, {"Equipos.txt", cases::teams}};
}

struct MenuCase {
    const char* name;
    const char* heading;
    // Keystrokes that show the menu and leave.
    std::string input;
    // Tables added to the small league.
    harness::Files added = {};
};

class ManMenusTest : public testing::TestWithParam<MenuCase> {};

TEST_P(ManMenusTest, PageShowsWhatLeaguePrints) {
    std::string menu = menuOnPage(manPage::read(), GetParam().heading);
    ASSERT_FALSE(menu.empty()) << "no example under .SS " << GetParam().heading;
    harness::Setup setup;
    setup.data = smallLeague();
    setup.data.insert(GetParam().added.begin(), GetParam().added.end());
    setup.input = GetParam().input;
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_NE(result.out.find(menu), std::string::npos) << "the page shows\n"
                                                        << menu << "league printed\n"
                                                        << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Menus, ManMenusTest,
    testing::Values(MenuCase{"participant", "Participant menu",
                             cases::signIn("alba", "pw1") + "6\n"},
                    MenuCase{"rosterConfiguration", "Roster configuration menu",
                             cases::signIn("alba", "pw1") + "2\n0\n5\n6\n"},
                    MenuCase{"cronista", "Cronista menu", cases::signIn("cass", "pw3") + "6\n"},
                    // Matchday 1 is closed; Ada Stone has 4 points in matchday 2.
                    MenuCase{"cronistaScoring",
                             "Cronista scoring",
                             cases::signIn("cass", "pw3") + "2\n1\n7\n\n6\n",
                             {{"Puntos.txt", "02-001-4\n"}, {"Jornadas.txt", "01-001-3\n"}}}),
    [](const testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

}  // namespace
