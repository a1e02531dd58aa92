// The sessions of a league on their own, in a league folder of the test's own: one session per
// user, held for the life of its process and listed while it runs; what a planted session file
// gets; and the sign-in's check of the users table against a user command.
#include "season/sessions.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "season/season.hpp"
#include "store/leagueFiles.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A child process that runs `hold` and then waits until it is killed.
class Holder {
  public:
    template <class Hold>
    explicit Holder(Hold hold) {
        int ready[2];
        if (pipe(ready) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            char ok = hold() ? 'y' : 'n';
            ssize_t written = write(ready[1], &ok, 1);
            static_cast<void>(written);
            for (;;) {
                pause();
            }
        }
        close(ready[1]);
        char ok = 'n';
        ready_ = read(ready[0], &ok, 1) == 1 && ok == 'y';
        close(ready[0]);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    ~Holder() { kill(); }

    bool ready() const { return ready_; }
    pid_t pid() const { return pid_; }
    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

class SessionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "league-sessions-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        started_ = fs::current_path();
        fs::current_path(root_);
        fs::create_directories("data");
        writeText(leagueFiles::users, "01-Mira Calloway-participante-mira-kestrel7\n");
    }
    void TearDown() override {
        fs::current_path(started_);
        fs::remove_all(root_);
    }

    static bool begins(const char* username, const char* role) {
        season::Result<season::SessionStart> start = season::beginSession(username, role);
        static season::SessionStart kept;
        if (!start || !start->session.held()) {
            return false;
        }
        kept = std::move(*start);
        return true;
    }

    fs::path root_;
    fs::path started_;
};

TEST_F(SessionsTest, OneSessionPerUserWhileItsProcessLives) {
    std::time_t before = std::time(nullptr);
    Holder mira([] { return begins("mira", "participante"); });
    ASSERT_TRUE(mira.ready());

    season::Result<season::SessionStart> again = season::beginSession("mira", "participante");
    ASSERT_TRUE(again) << again.failure().text();
    EXPECT_FALSE(again->session.held());
    ASSERT_TRUE(again->runningAlready.has_value());
    EXPECT_EQ(again->runningAlready->pid, mira.pid());
    EXPECT_GE(again->runningAlready->since, before);
    EXPECT_TRUE(
        again->runningAlready->begun().ends_with(" by process " + std::to_string(mira.pid())))
        << again->runningAlready->begun();

    // Anybody else signs in as usual, beside her.
    season::Result<season::SessionStart> teo = season::beginSession("teo", "cronista");
    ASSERT_TRUE(teo);
    EXPECT_TRUE(teo->session.held());

    season::Result<std::vector<season::SessionInfo>> running = season::sessions();
    ASSERT_TRUE(running) << running.failure().text();
    ASSERT_EQ(running->size(), 2U);
    EXPECT_EQ((*running)[0].username, "mira");
    EXPECT_EQ((*running)[0].role, "participante");
    EXPECT_EQ((*running)[0].pid, mira.pid());
    EXPECT_EQ((*running)[1].username, "teo");
    EXPECT_EQ((*running)[1].pid, getpid());

    // Her session ends with her process, however it ends; its file stays, held by nobody.
    mira.kill();
    *teo = season::SessionStart();
    running = season::sessions();
    ASSERT_TRUE(running);
    EXPECT_TRUE(running->empty());
    EXPECT_TRUE(fs::is_regular_file(".season/sessions/6d697261.session"));
    season::Result<std::optional<season::SessionInfo>> of = season::sessionOf("mira");
    ASSERT_TRUE(of);
    EXPECT_FALSE(of->has_value());
    season::Result<season::SessionStart> later = season::beginSession("mira", "participante");
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->session.held());
}

// Asking after the sessions takes no lock: a sign-in at that very moment is never refused.
TEST_F(SessionsTest, ListingNeverKeepsASignInOut) {
    std::atomic<bool> done = false;
    std::thread lister([&done] {
        while (!done) {
            EXPECT_TRUE(season::sessions());
            EXPECT_TRUE(season::sessionOf("mira"));
        }
    });
    for (int i = 0; i < 300; ++i) {
        season::Result<season::SessionStart> start = season::beginSession("mira", "participante");
        ASSERT_TRUE(start);
        EXPECT_TRUE(start->session.held()) << "attempt " << i;
    }
    done = true;
    lister.join();
}

// A league where no session ever ran has nothing to list, and gets nothing made by the asking.
TEST_F(SessionsTest, NoSessionsFolderListsNone) {
    season::Result<std::vector<season::SessionInfo>> running = season::sessions();
    ASSERT_TRUE(running);
    EXPECT_TRUE(running->empty());
    EXPECT_FALSE(fs::exists(".season"));
}

// A session file whose holder has not written it yet (or wrote something else) still names the
// user, by the file's name.
TEST_F(SessionsTest, AHeldFileThatSaysNothingStillNamesItsUser) {
    Holder holder([] {
        fs::create_directories(".season/sessions");
        int fd = open(".season/sessions/6d697261.session", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        return fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) == 0;
    });
    ASSERT_TRUE(holder.ready());
    season::Result<std::vector<season::SessionInfo>> running = season::sessions();
    ASSERT_TRUE(running);
    ASSERT_EQ(running->size(), 1U);
    EXPECT_EQ((*running)[0].username, "mira");
    EXPECT_EQ((*running)[0].begun(), "begun at a time it does not say");
}

struct Planted {
    const char* name;
    void (*plant)();
    std::string refusal;
};

class PlantedSessionTest : public SessionsTest, public ::testing::WithParamInterface<Planted> {};

// What stands in place of a session file is never followed or waited on.
TEST_P(PlantedSessionTest, IsRefusedNamingIt) {
    fs::create_directories(".season/sessions");
    GetParam().plant();
    season::Result<season::SessionStart> start = season::beginSession("mira", "participante");
    ASSERT_FALSE(start);
    EXPECT_EQ(start.failure().text(), GetParam().refusal);
    season::Result<std::vector<season::SessionInfo>> running = season::sessions();
    ASSERT_FALSE(running);
    EXPECT_EQ(running.failure().text(), GetParam().refusal);
}

const Planted plantedFiles[] = {
    {"AFifo", [] { mkfifo(".season/sessions/6d697261.session", 0600); },
     ".season/sessions/6d697261.session is a FIFO, not a session file; nothing was changed"},
    {"ALink",
     [] { fs::create_symlink("../../data/Usuarios.txt", ".season/sessions/6d697261.session"); },
     ".season/sessions/6d697261.session is a symbolic link, not a session file; nothing was "
     "changed"},
    {"AFolder", [] { fs::create_directory(".season/sessions/6d697261.session"); },
     ".season/sessions/6d697261.session is a folder, not a session file; nothing was "
     "changed"},
};

INSTANTIATE_TEST_SUITE_P(Files, PlantedSessionTest, ::testing::ValuesIn(plantedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// The users table replaced between the sign-in's load and its password (a user command: a
// user removed, a password changed) keeps the session from beginning; a carry that leaves the
// table as it was does not.
TEST_F(SessionsTest, ASignInMeetsAUsersTableThatChangedMeanwhile) {
    season::SignIn unchanged;
    season::Work rosters = [](season::Transaction& transaction) -> season::Result<season::Done> {
        writeText(transaction.replacement(leagueFiles::rosters), "01-001-Dream-500-0\n");
        return season::Done{};
    };
    ASSERT_TRUE(season::transact(season::Author::user("mira"), season::Mode::always, rosters));
    season::Result<season::SessionStart> start = unchanged.begin("mira", "participante");
    ASSERT_TRUE(start) << start.failure().text();
    EXPECT_TRUE(start->session.held());
    *start = season::SessionStart();

    season::SignIn changed;
    season::Work users = [](season::Transaction& transaction) -> season::Result<season::Done> {
        writeText(transaction.replacement(leagueFiles::users),
                  "01-Mira Calloway-participante-mira-n3w\n");
        return season::Done{};
    };
    ASSERT_TRUE(season::transact(season::Author::operatorAccount(), season::Mode::inSeason, users));
    start = changed.begin("mira", "participante");
    ASSERT_FALSE(start);
    EXPECT_EQ(start.failure().text(), "the users table changed while you signed in; sign in again");
    season::Result<std::optional<season::SessionInfo>> of = season::sessionOf("mira");
    ASSERT_TRUE(of);
    EXPECT_FALSE(of->has_value());
}

// A user command holds the users table's lock for a moment: the sign-in waits for it, and is
// never refused for it.
TEST_F(SessionsTest, ASignInWaitsForAUserCommand) {
    season::SignIn signIn;
    auto taken = std::chrono::steady_clock::now();
    {
        Holder command([] {
            static season::Result<season::Locks> held = season::lockUsers(season::Share::exclusive);
            return held.ok();
        });
        ASSERT_TRUE(command.ready());
        std::thread ends([&command] {
            std::this_thread::sleep_for(300ms);
            command.kill();
        });
        taken = std::chrono::steady_clock::now();
        season::Result<season::SessionStart> start = signIn.begin("mira", "participante");
        ends.join();
        ASSERT_TRUE(start) << start.failure().text();
        EXPECT_TRUE(start->session.held());
    }
    EXPECT_GE(std::chrono::steady_clock::now() - taken, 250ms);
}

}  // namespace
