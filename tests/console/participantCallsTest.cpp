// The participant operations called on their own, as a program that links participantMenu.o
// calls them: no visit around them, the league's files read from the working directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "participant/participantMenu.hpp"
#include "tests/perf/stdoutRedirect.hpp"

namespace {

namespace fs = std::filesystem;

// A scratch league folder as the working directory, and standard input read from a file.
class ParticipantCallsTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "league-calls-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directory(dir_ / "data");
        previous_ = fs::current_path();
        fs::current_path(dir_);
    }

    void TearDown() override {
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    void write(const fs::path& path, const std::string& text) {
        std::ofstream(dir_ / path, std::ios::binary) << text;
    }

    void typeIn(const std::string& keys) {
        write("stdin", keys);
        ASSERT_NE(std::freopen((dir_ / "stdin").c_str(), "r", stdin), nullptr);
    }

    fs::path dir_;
    fs::path previous_;
};

// The membership names roster 9, which no roster bears any more: a new roster never takes it.
TEST_F(ParticipantCallsTest, CreateRosterSkipsTheIdsTheMembershipFileNames) {
    write("data/Jugadores_Plantillas.txt", "01-001\n04-009\n");
    typeIn("Fresh\n");
    Config configs[] = {{nullptr, 3}, {nullptr, 500}, {nullptr, 11}};
    plantillacount = 0;
    Plantilla* plantillas = nullptr;
    addPlantilla({1, 1, "Comets", 300, 10}, &plantillas);
    addPlantilla({2, 3, "Harbour", 200, 25}, &plantillas);
    jugadoresPlantillacount = 5;  // the caller's own membership, which the call must not recount
    std::string out = perf::capturedStdout([&] {
        createRoster(configs, &plantillas, User{1, "Alba", "participante", "alba", "pw1"});
    });
    EXPECT_EQ(out, "Input roster name\n\nFreshMax teams:3\n");
    ASSERT_EQ(plantillacount, 3);
    EXPECT_EQ(plantillas[2].id, 10);
    EXPECT_STREQ(plantillas[2].name, "Fresh");
    EXPECT_EQ(jugadoresPlantillacount, 5);
    std::free(plantillas);
    plantillacount = 0;
    jugadoresPlantillacount = 0;
}

}  // namespace
