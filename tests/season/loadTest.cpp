// A league played by many at once, under load: eight participants and a cronista start at the
// same time on one season league, each running several sessions in a row, every participant
// making rosters and buying and removing footballers in a random order with random pauses
// (seeded; the seed is printed with every failure). A model of each participant's own rosters
// foretells what each session is told; afterwards every purchase is in data/, every roster's
// funds are its starting funds less the prices of what was bought into it, no two rosters share
// an id, and nothing any session carried is missing. Then the same with sessions killed by
// SIGKILL at random instants of their carries: the league is always whole after the next
// start, and a killed session's work is there entirely or not at all.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "faultLeague.hpp"
#include "harness.hpp"
#include "seasonLeague.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using seasonCase::describe;

constexpr int participants = 8;
constexpr int sessionsEach = 6;
constexpr int startFunds = 300;
constexpr int mostRosters = 3;
constexpr int footballerCount = 12;

int priceOf(int footballer) {
    return 10 * footballer;
}

// Participant i (1 to 8) is user i, username "u<i>", password "pw<i>", and owns roster i from
// the start, "Base<i>", at position i - 1. The cronista is user 9.
harness::Setup loadLeague() {
    harness::Setup setup;
    std::string users;
    std::string rosters;
    for (int i = 1; i <= participants; ++i) {
        users += "0" + std::to_string(i) + "-Player " + std::to_string(i) + "-participante-u" +
                 std::to_string(i) + "-pw" + std::to_string(i) + "\n";
        rosters += "0" + std::to_string(i) + "-00" + std::to_string(i) + "-Base" +
                   std::to_string(i) + "-" + std::to_string(startFunds) + "-0\n";
    }
    users += "09-Cora Lind-cronista-cro-pw9\n";
    std::string footballers;
    for (int f = 1; f <= footballerCount; ++f) {
        footballers += std::to_string(f) + "-" + std::to_string(1 + f % 2) + "-Player " +
                       std::to_string(f) + "-" + std::to_string(priceOf(f)) + "-" +
                       std::to_string(f) + "\n";
    }
    setup.data = {
        {"Usuarios.txt", users},
        {"Configuracion.txt", "maxRosters-" + std::to_string(mostRosters) + "\nstartFunds-" +
                                  std::to_string(startFunds) + "\nsquadSize-11\n"},
        {"Plantillas.txt", rosters},
        {"Jugadores_Plantillas.txt", ""},
        {"Futbolistas.txt", footballers},
        {"Equipos.txt", "01-Lakeside\n02-Ironvale\n"}};
    // A season league: every session carries without being asked.
    setup.prepare = [](const std::string& work) {
        fs::create_directory(work + "/.season");
        std::ofstream(work + "/.season/settings") << "history 1000\n";
    };
    return setup;
}

// A roster of the league as data/ holds it.
struct Roster {
    int owner = 0;
    int id = 0;
    int funds = 0;
    int position = 0;
};

// Both tables of one generation: the data link read before and after, until it stood still.
struct Snapshot {
    std::map<std::string, Roster> rosters;  // by name
    std::vector<int> ids;
    std::multimap<int, int> links;  // roster id -> footballer
};

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> parts;
    std::stringstream in(line);
    for (std::string part; std::getline(in, part, '-');) {
        parts.push_back(part);
    }
    return parts;
}

Snapshot snapshotOf(const std::string& league) {
    for (;;) {
        std::error_code error;
        fs::path before = fs::read_symlink(league + "/data", error);
        std::optional<std::string> rosters = seasonCase::fileText(league + "/data/Plantillas.txt");
        std::optional<std::string> links =
            seasonCase::fileText(league + "/data/Jugadores_Plantillas.txt");
        if (fs::read_symlink(league + "/data", error) != before || !rosters || !links) {
            continue;
        }
        Snapshot snapshot;
        int position = 0;
        for (const std::string& line : seasonCase::lines(*rosters)) {
            std::vector<std::string> f = fields(line);
            Roster roster{std::stoi(f.at(0)), std::stoi(f.at(1)), std::stoi(f.at(3)), position++};
            snapshot.rosters[f.at(2)] = roster;
            snapshot.ids.push_back(roster.id);
        }
        for (const std::string& line : seasonCase::lines(*links)) {
            std::vector<std::string> f = fields(line);
            snapshot.links.emplace(std::stoi(f.at(1)), std::stoi(f.at(0)));
        }
        return snapshot;
    }
}

// What a participant's own rosters hold: their funds and footballers, by name.
struct Own {
    int funds = startFunds;
    std::set<int> held;
    bool operator==(const Own&) const = default;
};
using OwnRosters = std::map<std::string, Own>;

OwnRosters ownIn(const Snapshot& snapshot, int user) {
    OwnRosters own;
    for (const auto& [name, roster] : snapshot.rosters) {
        if (roster.owner != user) {
            continue;
        }
        Own& o = own[name];
        o.funds = roster.funds;
        auto [from, to] = snapshot.links.equal_range(roster.id);
        for (auto it = from; it != to; ++it) {
            o.held.insert(it->second);
        }
    }
    return own;
}

// One participant's sessions, driven by its own random numbers.
class Participant {
  public:
    Participant(int user, unsigned seed) : user_(user), random_(seed) {}

    // Runs one session against `league`; `kill` ends it with SIGKILL at a random instant after
    // its leave choice, its carry under way.
    void session(harness::League& league, int number, bool kill) {
        Snapshot now = snapshotOf(league.path());
        EXPECT_EQ(ownIn(now, user_), model_) << "user " << user_ << " before session " << number;
        OwnRosters before = model_;
        std::string keys = "u" + std::to_string(user_) + "\npw" + std::to_string(user_) + "\n";
        Expected expected;
        harness::Running running = league.start(harness::Setup{});
        running.type(keys);
        int ops = std::uniform_int_distribution<int>(3, 7)(random_);
        for (int op = 0; op < ops; ++op) {
            running.type(nextOperation(now, number, op, expected));
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 8000)(random_)));
        }
        if (kill) {
            EXPECT_TRUE(running.waitForInput()) << running.err();
            running.type("6\n");
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random_)));
            running.signal(SIGKILL);
            running.finish();
            settleKilled(league, before, number);
            return;
        }
        running.type("6\n");
        harness::Result r = running.finish();
        EXPECT_EQ(r.exitStatus, 0)
            << "user " << user_ << " session " << number << ": " << describe(r);
        EXPECT_EQ(r.err, "") << "user " << user_ << " session " << number;
        expected.check(r.out, user_, number);
        renumbered_ += Expected::count(r.out, "another session took");
        bought_ += expected.added;
    }

    int user() const { return user_; }
    const OwnRosters& model() const { return model_; }
    // Of the killed sessions, how many carried their work and how many did not.
    int landed() const { return landed_; }
    int lost() const { return lost_; }
    // What the sessions that ended on their own did: purchases, rosters given another id.
    int bought() const { return bought_; }
    int renumbered() const { return renumbered_; }

  private:
    // What the session's transcript must say, in counts.
    struct Expected {
        int added = 0;
        int tooDear = 0;
        int notFound = 0;
        int notHeld = 0;

        static int count(const std::string& text, const std::string& what) {
            int n = 0;
            for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; ++at) {
                ++n;
            }
            return n;
        }
        void check(const std::string& out, int user, int number) const {
            SCOPED_TRACE("user " + std::to_string(user) + " session " + std::to_string(number));
            EXPECT_EQ(count(out, "Player added!\n"), added);
            EXPECT_EQ(count(out, "Not enough money."), tooDear);
            EXPECT_EQ(count(out, "Player/Roster not found or player is already in roster\n"),
                      notFound);
            EXPECT_EQ(count(out, "Player not found in this roster\n"), notHeld);
        }
    };

    // The keys of one random operation, its outcome foretold into the model. Only rosters
    // carried before the session began are opened: their positions in the session's table are
    // those that data/ gave them, as the others' rosters only ever come after them.
    std::string nextOperation(const Snapshot& now, int number, int op, Expected& expected) {
        std::vector<std::string> carried;
        for (const auto& [name, own] : model_) {
            if (now.rosters.contains(name)) {
                carried.push_back(name);
            }
        }
        int kind = std::uniform_int_distribution<int>(0, 9)(random_);
        if (kind == 0 && static_cast<int>(model_.size()) < mostRosters) {
            std::string name = "U" + std::to_string(user_) + "s" + std::to_string(number) + "o" +
                               std::to_string(op);
            model_[name] = Own{};
            return "1\n" + name + "\n";
        }
        const std::string& name =
            carried[std::uniform_int_distribution<std::size_t>(0, carried.size() - 1)(random_)];
        Own& own = model_[name];
        std::string open = "2\n" + std::to_string(now.rosters.at(name).position) + "\n";
        int footballer = std::uniform_int_distribution<int>(1, footballerCount)(random_);
        if (kind <= 6) {
            if (own.held.contains(footballer)) {
                ++expected.notFound;
            } else if (priceOf(footballer) >= own.funds) {
                ++expected.tooDear;
            } else {
                ++expected.added;
                own.held.insert(footballer);
                own.funds -= priceOf(footballer);
            }
            return open + "3\n" + std::to_string(footballer) + "\n5\n";
        }
        if (!own.held.empty() && kind <= 8) {
            auto it = own.held.begin();
            std::advance(
                it, std::uniform_int_distribution<std::size_t>(0, own.held.size() - 1)(random_));
            footballer = *it;
        }
        if (own.held.erase(footballer) == 0) {
            ++expected.notHeld;
        }
        return open + "4\n" + std::to_string(footballer) + "\n5\n";
    }

    // A session killed during its carry: after the next start, data/ holds its work whole or
    // not at all.
    void settleKilled(harness::League& league, const OwnRosters& before, int number) {
        harness::Setup look;
        look.arguments = {"--history"};
        harness::Running next = league.start(look);
        next.finish();
        OwnRosters found = ownIn(snapshotOf(league.path()), user_);
        if (found == model_) {
            ++landed_;
        } else {
            EXPECT_EQ(found, before) << "user " << user_ << " session " << number
                                     << " was killed and left part of its work";
            model_ = before;
            ++lost_;
        }
    }

    int user_;
    std::mt19937 random_;
    OwnRosters model_ = {{"Base" + std::to_string(user_), Own{}}};
    int landed_ = 0;
    int lost_ = 0;
    int bought_ = 0;
    int renumbered_ = 0;
};

unsigned seedOfRun() {
    const char* given = std::getenv("LEAGUE_LOAD_SEED");
    return given != nullptr ? static_cast<unsigned>(std::stoul(given))
                            : static_cast<unsigned>(std::random_device{}());
}

// Everything the participants' models hold is in data/, and nothing else.
void expectTheLeagueHoldsEveryModel(const std::string& league,
                                    const std::vector<Participant>& players) {
    Snapshot last = snapshotOf(league);
    std::set<int> ids(last.ids.begin(), last.ids.end());
    EXPECT_EQ(ids.size(), last.ids.size()) << "two rosters share an id";
    std::size_t rosters = 0;
    for (const Participant& player : players) {
        EXPECT_EQ(ownIn(last, player.user()), player.model()) << "user " << player.user();
        rosters += player.model().size();
    }
    EXPECT_EQ(last.rosters.size(), rosters);
    EXPECT_EQ(seasonCase::leftoversIn(league), "");
}

// The cronista's sessions, beside the participants': each lists the teams and leaves.
void cronistaSessions(harness::League& league, unsigned seed) {
    std::mt19937 random(seed);
    for (int i = 0; i < sessionsEach; ++i) {
        harness::Running running = league.start(harness::Setup{});
        running.type("cro\npw9\n1\n");
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        running.type("6\n");
        harness::Result r = running.finish();
        EXPECT_EQ(r.exitStatus, 0) << describe(r);
        EXPECT_EQ(r.err, "");
    }
}

void play(bool kills) {
    unsigned seed = seedOfRun();
    SCOPED_TRACE("LEAGUE_LOAD_SEED=" + std::to_string(seed));
    harness::League league(loadLeague());
    std::vector<Participant> players;
    players.reserve(participants);
    for (int user = 1; user <= participants; ++user) {
        players.emplace_back(user, seed * 31U + static_cast<unsigned>(user));
    }
    std::vector<std::thread> hands;
    hands.reserve(players.size() + 1);
    for (Participant& player : players) {
        hands.emplace_back([&league, &player, kills, seed] {
            SCOPED_TRACE("LEAGUE_LOAD_SEED=" + std::to_string(seed));
            std::mt19937 which(seed + static_cast<unsigned>(player.user()));
            for (int number = 1; number <= sessionsEach; ++number) {
                bool kill = kills && std::uniform_int_distribution<int>(0, 1)(which) == 0;
                player.session(league, number, kill);
            }
        });
    }
    hands.emplace_back([&league, seed] { cronistaSessions(league, seed); });
    for (std::thread& hand : hands) {
        hand.join();
    }
    harness::Setup history;
    history.arguments = {"--history"};
    league.start(history).finish();
    expectTheLeagueHoldsEveryModel(league.path(), players);
    int landed = 0;
    int lost = 0;
    int bought = 0;
    int renumbered = 0;
    for (const Participant& player : players) {
        landed += player.landed();
        lost += player.lost();
        bought += player.bought();
        renumbered += player.renumbered();
    }
    std::printf("seed %u: %d purchases, %d rosters given another id at their carry", seed, bought,
                renumbered);
    if (kills) {
        std::printf("; of the killed sessions, %d carried and %d did not", landed, lost);
    }
    std::printf("\n");
}

TEST(LoadTest, ManyPlayAtOnceAndEveryCarryStays) {
    play(false);
}

TEST(LoadTest, KilledCarriesLeaveTheLeagueWholeAndTheOthersWorkInIt) {
    play(true);
}

}  // namespace
