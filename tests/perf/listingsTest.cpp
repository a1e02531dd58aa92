// The fast listings against the plain nested scans they replace, on random tables full of
// duplicate ids, dangling links and links held twice: output for output, byte for byte.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cronista/cronistaMenu.hpp"
#include "participant/participantMenu.hpp"
#include "stdoutRedirect.hpp"

namespace {

// The plain algorithms, each loop exactly as the rule reads, formatting on their own.
int plainIsInRoster(int rosterId, const std::vector<JugadoresPlantilla>& links, int playerId) {
    for (const JugadoresPlantilla& link : links) {
        if (link.playerId == playerId && link.plantillaId == rosterId) {
            return 1;
        }
    }
    return 0;
}

std::string plainAvailable(int rosterId, const std::vector<JugadoresPlantilla>& links,
                           const std::vector<Futbolista>& futbolistas) {
    std::string out = "Available players:";
    for (const Futbolista& f : futbolistas) {
        if (plainIsInRoster(rosterId, links, f.id) == 0) {
            out += "Player ID:" + std::to_string(f.id) + "\nName:" + f.name +
                   "\nPrice:" + std::to_string(f.price) + "\n\n";
        }
    }
    return out;
}

std::string plainOnRoster(int rosterId, const std::vector<JugadoresPlantilla>& links,
                          const std::vector<Futbolista>& futbolistas) {
    std::string out;
    for (const JugadoresPlantilla& link : links) {
        if (link.plantillaId != rosterId) {
            continue;
        }
        for (const Futbolista& f : futbolistas) {
            if (f.id == link.playerId) {
                out += "Player ID:" + std::to_string(f.id) + " Name:" + f.name + "\n";
            }
        }
    }
    return out;
}

std::string plainTeams(const std::vector<Equipo>& equipos,
                       const std::vector<Futbolista>& futbolistas) {
    std::string out = "TEAMS:\n";
    for (const Equipo& team : equipos) {
        out += "ID:" + std::to_string(team.id) + " Team name:" + team.name + "\n\tPlayers:\n";
        for (const Futbolista& f : futbolistas) {
            if (f.teamId == team.id) {
                out += "\tName:" + std::string(f.name) + " Value:" + std::to_string(f.value) + "\n";
            }
        }
    }
    return out;
}

// One random league: sizes, and how narrow the id ranges are (narrow ranges make duplicates).
struct Case {
    const char* name;
    unsigned seed;
    int footballers;
    int teams;
    int links;
    int idRange;      // footballer ids and link player ids
    int teamRange;    // team ids and footballer team ids
    int rosterRange;  // link roster ids
    bool extremes;    // ids at the ends of the 32-bit range, 0 and -1 mixed in
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

class Tables {
  public:
    explicit Tables(const Case& c) : random_(c.seed), case_(c) {
        for (int i = 0; i < c.footballers; ++i) {
            Futbolista f{};
            f.id = id(c.idRange);
            f.teamId = id(c.teamRange);
            name(f.name);
            f.price = static_cast<int>(random_() % 1000) - 100;
            f.value = static_cast<int>(random_() % 200) - 50;
            futbolistas.push_back(f);
        }
        for (int i = 0; i < c.teams; ++i) {
            Equipo team{};
            team.id = id(c.teamRange);
            name(team.name);
            equipos.push_back(team);
        }
        for (int i = 0; i < c.links; ++i) {
            if (!links.empty() && random_() % 8 == 0) {
                links.push_back(links[random_() % links.size()]);  // a link held twice
                continue;
            }
            // Most links name a footballer that exists; the others dangle.
            int player = !futbolistas.empty() && random_() % 4 != 0
                             ? futbolistas[random_() % futbolistas.size()].id
                             : id(c.idRange * 2);
            links.push_back({player, id(c.rosterRange)});
        }
    }

    // Every roster id the links name, and some that none names.
    std::vector<int> rosterIds() const {
        std::vector<int> ids = {0, -1, case_.rosterRange + 1, INT_MIN, INT_MAX};
        for (int r = 1; r <= case_.rosterRange; ++r) {
            ids.push_back(r);
        }
        return ids;
    }

    std::vector<Futbolista> futbolistas;
    std::vector<Equipo> equipos;
    std::vector<JugadoresPlantilla> links;

  private:
    int id(int range) {
        if (case_.extremes && random_() % 3 == 0) {
            static constexpr int ends[] = {INT_MIN, INT_MAX, 0, -1, INT_MIN + 1, INT_MAX - 1};
            return ends[random_() % (sizeof ends / sizeof ends[0])];
        }
        return static_cast<int>(random_() % static_cast<unsigned>(range + 1));
    }

    // Up to the field's 23 characters, with blanks and printf's '%' among them.
    template <std::size_t N>
    void name(char (&text)[N]) {
        static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz ABCXYZ%";
        std::size_t length = random_() % N;
        for (std::size_t i = 0; i < length; ++i) {
            text[i] = letters[random_() % (sizeof letters - 1)];
        }
        text[length] = '\0';
    }

    std::mt19937 random_;  // its sequence is fixed by the standard, unlike the distributions
    Case case_;
};

// Equal outputs, or where they part: a whole listing in a failure message would drown it.
::testing::AssertionResult sameOutput(const std::string& plain, const std::string& fast) {
    if (plain == fast) {
        return ::testing::AssertionSuccess();
    }
    std::size_t at = 0;
    while (at < plain.size() && at < fast.size() && plain[at] == fast[at]) {
        ++at;
    }
    std::size_t from = at < 40 ? 0 : at - 40;
    return ::testing::AssertionFailure()
           << "outputs part at byte " << at << " of " << plain.size() << " (plain) and "
           << fast.size() << " (fast)\nplain: ..." << plain.substr(from, 80) << "\nfast:  ..."
           << fast.substr(from, 80);
}

template <class Record>
const Record* arrayOf(const std::vector<Record>& records) {
    return records.empty() ? nullptr : records.data();
}

class FastListings : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        futbolistacount = static_cast<int>(tables.futbolistas.size());
        equipocount = static_cast<int>(tables.equipos.size());
        jugadoresPlantillacount = static_cast<int>(tables.links.size());
        original = tables;
    }

    // A listing only reads its tables.
    void TearDown() override {
        EXPECT_TRUE(sameRecords(original.futbolistas, tables.futbolistas));
        EXPECT_TRUE(sameRecords(original.equipos, tables.equipos));
        EXPECT_TRUE(sameRecords(original.links, tables.links));
    }

    template <class Record>
    static bool sameRecords(const std::vector<Record>& a, const std::vector<Record>& b) {
        return a.size() == b.size() &&
               (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Record)) == 0);
    }

    Tables tables{GetParam()};
    Tables original{GetParam()};
};

TEST_P(FastListings, AvailablePlayersAsPlainScan) {
    for (int rosterId : tables.rosterIds()) {
        std::string fast = perf::capturedStdout([&] {
            listAvailablePlayers(rosterId, arrayOf(tables.links), arrayOf(tables.futbolistas));
        });
        ASSERT_TRUE(sameOutput(plainAvailable(rosterId, tables.links, tables.futbolistas), fast))
            << "roster " << rosterId;
    }
}

TEST_P(FastListings, PlayersOnRosterAsPlainScan) {
    for (int rosterId : tables.rosterIds()) {
        std::string fast = perf::capturedStdout([&] {
            listPlayersOnRoster(rosterId, arrayOf(tables.links), arrayOf(tables.futbolistas));
        });
        ASSERT_TRUE(sameOutput(plainOnRoster(rosterId, tables.links, tables.futbolistas), fast))
            << "roster " << rosterId;
    }
}

TEST_P(FastListings, TeamsAsPlainScan) {
    std::string fast = perf::capturedStdout(
        [&] { listTeams(arrayOf(tables.equipos), arrayOf(tables.futbolistas)); });
    ASSERT_TRUE(sameOutput(plainTeams(tables.equipos, tables.futbolistas), fast));
}

// Footballers of the table and the ids that the links name, dangling ones included.
TEST_P(FastListings, IsInRosterAsPlainScan) {
    std::vector<int> playerIds = {INT_MIN, INT_MAX, 0, -1};
    for (const Futbolista& f : tables.futbolistas) {
        playerIds.push_back(f.id);
    }
    for (const JugadoresPlantilla& link : tables.links) {
        playerIds.push_back(link.playerId);
    }
    for (int rosterId : tables.rosterIds()) {
        for (int playerId : playerIds) {
            Futbolista f{};
            f.id = playerId;
            ASSERT_EQ(plainIsInRoster(rosterId, tables.links, playerId),
                      playerIsInRoster(rosterId, arrayOf(tables.links), f))
                << "roster " << rosterId << ", footballer " << playerId;
        }
    }
}

// name, seed, footballers, teams, links, id range, team range, roster range, extremes
const Case cases[] = {
    {"Empty", 1, 0, 0, 0, 3, 3, 2, false},
    {"TeamsWithoutFootballers", 2, 0, 5, 4, 3, 3, 2, false},
    {"FootballersWithoutLinksOrTeams", 3, 20, 0, 0, 5, 3, 2, false},
    {"DenseDuplicates", 4, 12, 4, 30, 4, 2, 3, false},
    {"DenseDuplicatesOtherSeed", 5, 40, 9, 60, 8, 3, 3, false},
    {"Medium", 6, 300, 40, 400, 100, 30, 8, false},
    {"SparseLarger", 7, 1500, 250, 1200, 4000, 300, 12, false},
    {"ExtremeIds", 8, 200, 30, 250, 20, 10, 4, true},
    {"ExtremeIdsOtherSeed", 9, 600, 60, 500, 300, 40, 6, true},
};

INSTANTIATE_TEST_SUITE_P(RandomTables, FastListings, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
