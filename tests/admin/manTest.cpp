// The man page against the program: the widths it states are those of the records (each text
// field's size minus one, in bytes), and every option that --help lists is on it.
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "adminRun.hpp"
#include "store/configLoad.hpp"
#include "store/equiposLoad.hpp"
#include "store/futbolistasLoad.hpp"
#include "store/plantillasLoad.hpp"
#include "store/usersLoad.hpp"

namespace {

// The page's source with roff's escaped hyphens as plain ones.
std::string pageText() {
    std::ifstream in(LEAGUE_ADMIN_MAN_PAGE, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

std::string bytes(std::size_t fieldSize) {
    return std::to_string(fieldSize - 1) + " bytes";
}

TEST(AdminManTest, StatesTheWidthsOfTheRecords) {
    std::string page = pageText();
    const std::string widths[] = {
        "name " + bytes(sizeof(User::name)) + ", role " + bytes(sizeof(User::role)) +
            ", username " + bytes(sizeof(User::username)) + ", password " +
            bytes(sizeof(User::password)) + ".",
        ".IR data/Configuracion.txt :\nname " + bytes(configTable::nameSize) + ".",
        ".IR data/Plantillas.txt :\nname " + bytes(sizeof(Plantilla::name)) + ".",
        ".IR data/Futbolistas.txt :\nname " + bytes(sizeof(Futbolista::name)) + ".",
        ".IR data/Equipos.txt :\nname " + bytes(sizeof(Equipo::name)) + ".",
    };
    for (const std::string& width : widths) {
        EXPECT_NE(page.find(width), std::string::npos) << "the page does not say: " << width;
    }
}

// An option is on the page when a request line (one that sets it in bold) names it.
bool onPage(const std::string& page, const std::string& option) {
    std::regex request("(^|\n)\\.B[IR]* [^\n]*" + option + "([^-a-zA-Z]|$)");
    return std::regex_search(page, request);
}

TEST(AdminManTest, NamesEveryOptionOfTheHelp) {
    harness::Result help = harness::run(adminRun::setup({"--help"}));
    std::string page = pageText();
    std::string options = help.out.substr(help.out.find("Options:"));
    std::regex option(R"((^|[ ,])(--?[a-zA-Z][-a-zA-Z]*))");
    int found = 0;
    for (std::sregex_iterator it(options.begin(), options.end(), option), end; it != end; ++it) {
        ++found;
        EXPECT_TRUE(onPage(page, (*it)[2])) << (*it)[2] << " is not on the page";
    }
    EXPECT_EQ(found, 16);
}

}  // namespace
