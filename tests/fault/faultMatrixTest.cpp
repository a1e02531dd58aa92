// The fault matrix, end to end: full disks, missing output folders and kept modes at each output
// file, kills in the middle of a write, damaged and hostile data files, standard input cut at
// every byte or ending in an endless line, and a standard output that cannot be written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "consoleCase.hpp"
#include "faultLeague.hpp"
#include "harness.hpp"
#include "tableCheck.hpp"

namespace {

using fault::sanitized;
using fault::Table;

// The launcher's words before the program: `options`, then "--".
std::vector<std::string> launcher(std::vector<std::string> options) {
    options.insert(options.begin(), FAULT_LAUNCHER);
    options.push_back("--");
    return options;
}

// The launcher writes its report into data/, which the harness hands back.
const char* const reportName = "launcher-report.txt";
const std::string reportPath = std::string("data/") + reportName;

long reported(const harness::Result& result, const std::string& key) {
    auto found = result.data.find(reportName);
    return found == result.data.end() ? -1 : fault::launcherReport(found->second, key);
}

harness::Setup visit(const std::string& keys) {
    harness::Setup setup;
    setup.data = fault::smallLeague();
    setup.input = keys;
    setup.timeoutSeconds = 10;
    return setup;
}

// Names of the files in outputfiles/ that the writer left behind as temporaries.
std::vector<std::string> leftovers(const harness::Result& result) {
    std::vector<std::string> names;
    for (const auto& [name, text] : result.outputs) {
        if (name.starts_with(".")) {
            names.push_back(name);
        }
    }
    return names;
}

std::string describe(const harness::Result& r) {
    std::ostringstream text;
    text << "exit " << r.exitStatus << ", signal " << r.signal << (r.timedOut ? ", timed out" : "")
         << "\nstderr:\n"
         << r.err;
    return text.str();
}

void expectEndedOnItsOwn(const harness::Result& r) {
    EXPECT_FALSE(r.timedOut) << describe(r);
    EXPECT_EQ(r.signal, 0) << describe(r);
    // The launcher turns a signal into 128 + its number.
    EXPECT_LT(r.exitStatus, 128) << describe(r);
    EXPECT_GE(r.exitStatus, 0) << describe(r);
}

// One output file and the visit that writes it.
struct Writer {
    const char* name;
    const char* output;
    const std::string& (*keys)();
    // The data file made large, and its contents.
    const char* largeData;
    std::string largeText;
};

const std::vector<Writer>& writers() {
    static const std::vector<Writer> all = {
        {"newPlantillas", "newPlantillas.txt", fault::participantLeaves, "Plantillas.txt",
         fault::manyRosters(40000)},
        {"Jugadores_Plantillas", "Jugadores_Plantillas.txt", fault::participantBack,
         "Jugadores_Plantillas.txt", fault::manyLinks(110000)},
        {"newFutbolistas", "newFutbolistas.txt", fault::cronistaLeaves, "Futbolistas.txt",
         fault::manyFootballers(40000)},
    };
    return all;
}

const std::string oldOutput = "an earlier run's table\n";

harness::Setup writerVisit(const Writer& w) {
    harness::Setup setup = visit(w.keys());
    setup.data[w.largeData] = w.largeText;
    setup.outputs[w.output] = oldOutput;
    return setup;
}

// The unhindered run each fault is compared with.
const harness::Result& reference(const Writer& w) {
    static std::map<std::string, harness::Result> runs;
    auto found = runs.find(w.name);
    if (found == runs.end()) {
        found = runs.emplace(w.name, harness::run(writerVisit(w))).first;
    }
    return found->second;
}

// The writer hands the file over in blocks of this size.
constexpr long long writeBlock = 1 << 20;

// A file size limit, given relative to the size of the file the visit writes.
struct DiskFull {
    const Writer* writer;
    const char* limitName;
    long long (*limit)(long long size);
};

std::vector<DiskFull> diskFullCases() {
    struct Limit {
        const char* name;
        long long (*limit)(long long);
    };
    static const Limit limits[] = {
        {"Nothing", [](long long) { return 0LL; }},
        {"OneByte", [](long long) { return 1LL; }},
        {"OneBlockLessOne", [](long long) { return writeBlock - 1; }},
        {"OneBlock", [](long long) { return writeBlock; }},
        {"OneBlockAndOne", [](long long) { return writeBlock + 1; }},
        {"Half", [](long long size) { return size / 2; }},
        {"OneByteShort", [](long long size) { return size - 1; }},
        {"Exact", [](long long size) { return size; }},
        {"OneByteOver", [](long long size) { return size + 1; }},
        {"Ample", [](long long size) { return size * 4; }},
    };
    std::vector<DiskFull> all;
    for (const Writer& w : writers()) {
        for (const Limit& l : limits) {
            all.push_back({&w, l.name, l.limit});
        }
    }
    return all;
}

// gtest shows a row by its name.
void PrintTo(const DiskFull& c, std::ostream* os) {
    *os << c.writer->name << " " << c.limitName;
}

class DiskFullTest : public ::testing::TestWithParam<DiskFull> {};

// The old file stays byte for byte, no temporary is left, standard error names the file and the
// exit status is 1; with room enough the new table is written whole and the status is 0. What
// the program shows on standard output never changes.
TEST_P(DiskFullTest, LeavesTheOldFileOrWritesTheWholeNewOne) {
    const Writer& w = *GetParam().writer;
    const harness::Result& normal = reference(w);
    ASSERT_EQ(normal.exitStatus, 0) << describe(normal);
    std::string written = normal.output(w.output).value_or("<missing>");
    long long size = static_cast<long long>(written.size());
    ASSERT_GT(size, writeBlock + 1) << "the table must span more than one write block";
    long long limit = GetParam().limit(size);

    harness::Setup setup = writerVisit(w);
    setup.wrapper = launcher({"--fsize", std::to_string(limit)});
    harness::Result r = harness::run(setup);

    expectEndedOnItsOwn(r);
    EXPECT_EQ(r.out, normal.out);
    EXPECT_EQ(leftovers(r), std::vector<std::string>{});
    std::string named = "league: cannot write outputfiles/" + std::string(w.output) + ": ";
    if (limit < size) {
        EXPECT_EQ(r.output(w.output), oldOutput) << "limit " << limit << " of " << size;
        EXPECT_NE(r.err.find(named + "File too large\n"), std::string::npos) << describe(r);
        EXPECT_EQ(r.exitStatus, 1) << describe(r);
    } else {
        EXPECT_EQ(r.output(w.output), written) << "limit " << limit << " of " << size;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.exitStatus, 0) << describe(r);
    }
}

std::string diskFullName(const ::testing::TestParamInfo<DiskFull>& info) {
    return std::string(info.param.writer->name) + "_" + info.param.limitName;
}

INSTANTIATE_TEST_SUITE_P(EachOutputFile, DiskFullTest, ::testing::ValuesIn(diskFullCases()),
                         diskFullName);

// outputfiles/ missing, a regular file in its place, or a directory standing where each output
// file should go.
struct NoFolder {
    const char* name;
    harness::Folder folder;
    const char* reason;
    const std::string& (*keys)();
    std::vector<std::string> written;
};

// gtest shows a row by its name.
void PrintTo(const NoFolder& c, std::ostream* os) {
    *os << c.name;
}

class NoOutputFolderTest : public ::testing::TestWithParam<NoFolder> {};

TEST_P(NoOutputFolderTest, ReportsEachFileAndFailsTheExitStatus) {
    const NoFolder& c = GetParam();
    harness::Result normal = harness::run(visit(c.keys()));
    harness::Setup setup = visit(c.keys());
    setup.outputfiles = c.folder;
    setup.outputsFileText = "not a folder\n";
    if (c.folder == harness::Folder::directory) {
        setup.prepare = [&c](const std::string& work) {
            for (const std::string& file : c.written) {
                std::filesystem::create_directory(std::filesystem::path(work) / "outputfiles" /
                                                  file);
            }
        };
    }
    harness::Result r = harness::run(setup);

    expectEndedOnItsOwn(r);
    EXPECT_EQ(r.out, normal.out);
    std::string expected;
    for (const std::string& file : c.written) {
        expected += "league: cannot write outputfiles/" + file + ": " + c.reason + "\n";
    }
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.outputfiles, c.folder);
    EXPECT_EQ(leftovers(r), std::vector<std::string>{});
}

const NoFolder noFolderCases[] = {
    {"ParticipantMissing",
     harness::Folder::missing,
     "No such file or directory",
     fault::participantLeaves,
     {"newPlantillas.txt"}},
    {"RosterBackMissing",
     harness::Folder::missing,
     "No such file or directory",
     fault::participantBack,
     {"Jugadores_Plantillas.txt", "newPlantillas.txt"}},
    {"CronistaMissing",
     harness::Folder::missing,
     "No such file or directory",
     fault::cronistaLeaves,
     {"newFutbolistas.txt"}},
    {"ParticipantRegularFile",
     harness::Folder::regularFile,
     "Not a directory",
     fault::participantLeaves,
     {"newPlantillas.txt"}},
    {"RosterBackRegularFile",
     harness::Folder::regularFile,
     "Not a directory",
     fault::participantBack,
     {"Jugadores_Plantillas.txt", "newPlantillas.txt"}},
    {"CronistaRegularFile",
     harness::Folder::regularFile,
     "Not a directory",
     fault::cronistaLeaves,
     {"newFutbolistas.txt"}},
    {"ParticipantFileIsADirectory",
     harness::Folder::directory,
     "Is a directory",
     fault::participantLeaves,
     {"newPlantillas.txt"}},
    {"RosterBackFileIsADirectory",
     harness::Folder::directory,
     "Is a directory",
     fault::participantBack,
     {"Jugadores_Plantillas.txt", "newPlantillas.txt"}},
    {"CronistaFileIsADirectory",
     harness::Folder::directory,
     "Is a directory",
     fault::cronistaLeaves,
     {"newFutbolistas.txt"}},
};

INSTANTIATE_TEST_SUITE_P(EachConsole, NoOutputFolderTest, ::testing::ValuesIn(noFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An output file that the user made private, or shared with a group, keeps that mode when a
// visit replaces it. The mode is read as the run ends, before the harness collects the files.
class KeptModeTest : public ::testing::TestWithParam<Writer> {};

TEST_P(KeptModeTest, AnOutputFileKeepsTheModeOfTheOneItReplaces) {
    const Writer& w = GetParam();
    for (const char* mode : {"600", "640"}) {
        harness::Setup setup = visit(w.keys());
        setup.outputs[w.output] = oldOutput;
        std::string path = std::string("outputfiles/") + w.output;
        std::string script = "chmod ";
        script.append(mode).append(" ").append(path);
        script.append(" && \"$0\"; status=$?; stat -c %a ")
            .append(path)
            .append(" >&2; exit $status");
        setup.wrapper = {"sh", "-c", script};
        harness::Result r = harness::run(setup);

        expectEndedOnItsOwn(r);
        EXPECT_EQ(r.exitStatus, 0) << describe(r);
        EXPECT_NE(r.output(w.output), oldOutput) << "the file was not replaced";
        EXPECT_EQ(r.err, std::string(mode) + "\n") << w.output;
    }
}

INSTANTIATE_TEST_SUITE_P(EachOutputFile, KeptModeTest, ::testing::ValuesIn(writers()),
                         [](const auto& info) { return std::string(info.param.name); });

// SIGKILL at random moments of the cronista's write of a large footballers table: the output
// file is always the old one or the whole new one. A kill inside the write leaves its temporary
// file behind, which nothing can prevent; the next write is not hindered by it.
TEST(KilledWhileWritingTest, OutputIsTheOldOrTheWholeNewTable) {
    const int runs = 36;
    // Half the table under the sanitizers keeps the runs as many and the test as quick.
    const std::string table = fault::manyFootballers(sanitized ? 150000 : 300000);
    auto setupWith = [&](long window, int seed) {
        harness::Setup setup = visit(fault::cronistaLeaves());
        setup.data["Futbolistas.txt"] = table;
        setup.outputs["newFutbolistas.txt"] = oldOutput;
        setup.timeoutSeconds = 30;
        setup.wrapper =
            launcher({"--report", reportPath, "--kill-in", "outputfiles", ".newFutbolistas.txt.",
                      std::to_string(window), std::to_string(seed)});
        return setup;
    };
    // A window far longer than the write lets it finish, and times it.
    harness::Result whole = harness::run(setupWith(60'000'000, 0));
    ASSERT_EQ(whole.exitStatus, 0) << describe(whole);
    ASSERT_EQ(whole.output("newFutbolistas.txt"), table);
    long writeMicros = reported(whole, "writeMicros");
    ASSERT_GT(writeMicros, 0);

    int landedInside = 0;
    int keptOld = 0;
    int wroteNew = 0;
    for (int seed = 1; seed <= runs; ++seed) {
        harness::Result r = harness::run(setupWith(writeMicros, seed));
        ASSERT_FALSE(r.timedOut) << describe(r);
        std::optional<std::string> out = r.output("newFutbolistas.txt");
        ASSERT_TRUE(out == oldOutput || out == table)
            << "run " << seed << ": a partial table of " << (out ? out->size() : 0)
            << " bytes, killed " << reported(r, "killed");
        keptOld += out == oldOutput ? 1 : 0;
        wroteNew += out == table ? 1 : 0;
        landedInside += reported(r, "killed") == 1 && !leftovers(r).empty() ? 1 : 0;
    }
    std::printf("%d kills, write %ld us: %d inside the write, %d kept the old file, %d new\n", runs,
                writeMicros, landedInside, keptOld, wroteNew);
    EXPECT_GT(landedInside, 0) << "no kill landed inside the write, so nothing was shown";

    // A temporary file left by a kill is in nobody's way.
    harness::Setup after = visit(fault::cronistaLeaves());
    after.outputs["newFutbolistas.txt"] = oldOutput;
    after.outputs[".newFutbolistas.txt.Xk9Lq2"] = table.substr(0, table.size() / 3);
    harness::Result r = harness::run(after);
    EXPECT_EQ(r.exitStatus, 0) << describe(r);
    EXPECT_EQ(r.output("newFutbolistas.txt"), cases::footballers);
}

// A damaged data file: the good records around the damage load as usual, nothing crashes and
// memory stays bounded.
enum class Damage { missing, directory, empty, crlf, binary, longLine, bigNumbers, fewFields };

struct DamageKind {
    const char* name;
    Damage damage;
};

const DamageKind damages[] = {
    {"Missing", Damage::missing},
    {"Directory", Damage::directory},
    {"Empty", Damage::empty},
    {"CrLf", Damage::crlf},
    {"NulAndBinary", Damage::binary},
    {"TenMegabyteLine", Damage::longLine},
    {"BeyondThirtyTwoBits", Damage::bigNumbers},
    {"TooFewFields", Damage::fewFields},
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start + 1));
    }
    return lines;
}

std::string junkLines(Damage damage) {
    switch (damage) {
        case Damage::binary: {
            std::string junk("07-\0\0-N\0ame-\x01\x02-\xff\n", 17);
            for (int c = 0; c < 256; ++c) {
                junk += c == '\n' ? '\x7f' : static_cast<char>(c);
            }
            return junk + "\n\x80\x81\x82\x83-\xfe\xfd\n";
        }
        case Damage::longLine:
            return "12-" + std::string(std::size_t{10} << 20, 'x') + "-9\n";
        case Damage::bigNumbers:
            return "99999999999-4294967296-Huge-18446744073709551616-99999999999999999999\n"
                   "-2147483649-2147483648-Vast-+9223372036854775808--9999999999999\n";
        case Damage::fewFields:
            return "\n5\n5-6\n-\n5-6-\n";
        default:
            return "";
    }
}

// The table `good` with the damage put after its first `after` lines.
std::optional<std::string> damaged(const std::string& good, std::size_t after, Damage damage) {
    std::vector<std::string> lines = linesOf(good);
    switch (damage) {
        case Damage::missing:
        case Damage::directory:
            return std::nullopt;
        case Damage::empty:
            return "";
        case Damage::crlf: {
            std::string text;
            for (const std::string& line : lines) {
                text += line.substr(0, line.size() - 1) + "\r\n";
            }
            return text;
        }
        default: {
            std::string text;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (i == after) {
                    text += junkLines(damage);
                }
                text += lines[i];
            }
            if (after >= lines.size()) {
                text += junkLines(damage);
            }
            return text;
        }
    }
}

// How one data file shows through a visit: what the visit prints and which lines of the data
// file reappear in an output file, with the good records loaded, and when the table is empty.
struct Probe {
    const char* file;
    std::size_t damageAfter;
    std::string keys;
    std::vector<std::string> shown;
    std::vector<std::string> shownWhenEmpty;
    // Overrides `shown` for CRLF lines, whose last field keeps its carriage return.
    std::vector<std::string> shownWithCrLf;
    const char* output;
    std::string good;
};

const std::vector<Probe>& probes() {
    static const std::vector<Probe> all = {
        // A user after the damage still signs in; with CRLF lines every password keeps its
        // carriage return, so no one does.
        {"Usuarios.txt",
         1,
         cases::cass("6\n"),
         {cases::welcome("Cass Fenn")},
         {cases::refused},
         {cases::refused},
         nullptr,
         cases::users},
        // Entries count by position, so the damage follows the three entries.
        {"Configuracion.txt",
         3,
         cases::alba("1\nNew One\n3\n6\n"),
         {"Max teams:3\n", "Roster name:New One\nRemaining funds:500\n"},
         {"Max teams:0\n", cases::tooMany},
         {},
         nullptr,
         cases::config},
        {"Plantillas.txt",
         1,
         fault::participantLeaves(),
         {},
         {},
         {},
         "newPlantillas.txt",
         cases::rosters},
        {"Jugadores_Plantillas.txt",
         1,
         fault::participantBack(),
         {},
         {},
         {},
         "Jugadores_Plantillas.txt",
         cases::links},
        {"Futbolistas.txt",
         1,
         fault::cronistaListing(),
         {"\tName:Cal Ruiz Value:60\n", "\tName:Dev Moss Value:40\n"},
         {},
         {},
         "newFutbolistas.txt",
         cases::footballers},
        {"Equipos.txt",
         1,
         fault::cronistaListing(),
         {"ID:2 Team name:Ironvale\n\tPlayers:\n"},
         {"TEAMS:\n" + cases::cronistaMenu},
         {"ID:2 Team name:Ironvale\r\n\tPlayers:\n"},
         nullptr,
         cases::teams},
    };
    return all;
}

struct DamagedFile {
    const Probe* probe;
    const DamageKind* kind;
};

std::vector<DamagedFile> damagedFileCases() {
    std::vector<DamagedFile> all;
    for (const Probe& p : probes()) {
        for (const DamageKind& d : damages) {
            all.push_back({&p, &d});
        }
    }
    return all;
}

// gtest shows a row by its name.
void PrintTo(const DamagedFile& c, std::ostream* os) {
    *os << c.probe->file << " " << c.kind->name;
}

void expectBoundedMemory(const harness::Result& r) {
    long peak = reported(r, "peakKiB");
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, sanitized ? 512L * 1024 : 96L * 1024) << "peak memory in KiB";
}

// What standard error says of the damaged file.
void expectReportOf(const Probe& p, Damage damage, const harness::Result& r) {
    if (damage == Damage::directory) {
        // A directory opens for reading and then reads as nothing; saying so is as good.
        EXPECT_TRUE(r.err.empty() || r.err == "league: cannot read data/" + std::string(p.file) +
                                                  ": Is a directory\n")
            << r.err;
    } else {
        std::string expectedErr =
            damage == Damage::missing ? cases::cannotRead(p.file) : std::string();
        EXPECT_EQ(r.err, expectedErr);
    }
}

// A users table missing makes no league, and an empty one a league of no users: said in one
// line, before anything is shown. True when the damage is one of those.
bool saidNoLeague(const Probe& p, Damage damage, const harness::Result& r) {
    if (std::string(p.file) != "Usuarios.txt" ||
        (damage != Damage::missing && damage != Damage::empty)) {
        return false;
    }
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, damage == Damage::missing
                         ? cases::noLeague("no users table (data/Usuarios.txt)", r.folder)
                         : cases::noUsers(r.folder));
    return true;
}

class DamagedDataTest : public ::testing::TestWithParam<DamagedFile> {};

TEST_P(DamagedDataTest, GoodRecordsLoadAndMemoryStaysBounded) {
    const Probe& p = *GetParam().probe;
    Damage damage = GetParam().kind->damage;
    harness::Setup setup = visit(p.keys);
    std::optional<std::string> text = damaged(p.good, p.damageAfter, damage);
    if (text) {
        setup.data[p.file] = *text;
    } else {
        setup.data.erase(p.file);
    }
    if (damage == Damage::directory) {
        std::string file = p.file;
        setup.prepare = [file](const std::string& work) {
            std::filesystem::create_directory(std::filesystem::path(work) / "data" / file);
        };
    }
    std::vector<std::string> options = {"--report", reportPath};
    if (!sanitized) {
        // AddressSanitizer reserves terabytes of address space; its own limits stand there.
        options.insert(options.end(), {"--as", std::to_string(512LL << 20)});
    }
    setup.wrapper = launcher(options);
    harness::Result r = harness::run(setup);

    expectEndedOnItsOwn(r);
    expectBoundedMemory(r);
    if (saidNoLeague(p, damage, r)) {
        return;
    }
    EXPECT_EQ(r.exitStatus, 0) << describe(r);
    expectReportOf(p, damage, r);

    bool emptyTable =
        damage == Damage::missing || damage == Damage::directory || damage == Damage::empty;
    const std::vector<std::string>& shown = emptyTable ? p.shownWhenEmpty
                                            : damage == Damage::crlf && !p.shownWithCrLf.empty()
                                                ? p.shownWithCrLf
                                                : p.shown;
    for (const std::string& s : shown) {
        EXPECT_NE(r.out.find(s), std::string::npos) << "not shown: " << s << "\nin:\n" << r.out;
    }
    if (p.output != nullptr) {
        std::string written = r.output(p.output).value_or("<missing>");
        if (emptyTable) {
            EXPECT_EQ(written, "");
        } else {
            // Every good line comes out in its place among the records the damage made.
            std::vector<std::string> out = linesOf(written);
            std::vector<std::string> good = linesOf(p.good);
            for (std::size_t i = 0; i < good.size(); ++i) {
                std::size_t at = i < p.damageAfter ? i : out.size() - (good.size() - i);
                ASSERT_LT(at, out.size()) << written;
                EXPECT_EQ(out[at], good[i]) << "line " << at << " of:\n" << written;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachDataFile, DamagedDataTest, ::testing::ValuesIn(damagedFileCases()),
                         [](const auto& info) {
                             std::string file = info.param.probe->file;
                             return file.substr(0, file.find('.')) + "_" + info.param.kind->name;
                         });

// A file descriptor that the test holds open through a run.
struct HeldFile {
    int fd = -1;
    HeldFile() = default;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile() {
        if (fd >= 0) {
            close(fd);
        }
    }
    void open(const std::string& path, int flags) {
        fd = ::open(path.c_str(), flags | O_CLOEXEC);
        ASSERT_GE(fd, 0) << path;
    }
};

// A data file that is no regular file, or whose read fails: never a hang, and the visit goes as
// with the file missing, only the reason differs (the users table: as with one that holds no
// user, since without one the folder is no league). A FIFO would block the open without a writer
// and, with one, be read as junk; /dev/zero never ends; /proc/self/mem is a regular file whose
// every read fails.
struct Hostile {
    const char* name;
    const char* reason;
    // Puts the hostile file at `path`.
    void (*make)(const std::string& path, HeldFile& writer);
};

void makeFifo(const std::string& path) {
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
}

const Hostile hostiles[] = {
    {"Directory", "Is a directory",
     [](const std::string& path, HeldFile&) { std::filesystem::create_directory(path); }},
    {"FifoWithoutWriter", "Illegal seek",
     [](const std::string& path, HeldFile&) { makeFifo(path); }},
    // This test holds the writing end, with lines waiting in the pipe.
    {"FifoWithWriter", "Illegal seek",
     [](const std::string& path, HeldFile& writer) {
         makeFifo(path);
         writer.open(path, O_RDWR | O_NONBLOCK);
         std::string lines = "01-001-Queued-1-1\n02-002-Lines-2-2\n";
         ASSERT_EQ(write(writer.fd, lines.data(), lines.size()),
                   static_cast<ssize_t>(lines.size()));
     }},
    {"LinkToDevZero", "Operation not supported",
     [](const std::string& path, HeldFile&) {
         std::filesystem::create_symlink("/dev/zero", path);
     }},
    {"ReadFails", "Input/output error",
     [](const std::string& path, HeldFile&) {
         std::filesystem::create_symlink("/proc/self/mem", path);
     }},
};

struct HostileFile {
    const Probe* probe;
    const Hostile* hostile;
};

std::vector<HostileFile> hostileFileCases() {
    std::vector<HostileFile> all;
    for (const Probe& p : probes()) {
        for (const Hostile& h : hostiles) {
            all.push_back({&p, &h});
        }
    }
    return all;
}

// gtest shows a row by its name.
void PrintTo(const HostileFile& c, std::ostream* os) {
    *os << c.probe->file << " " << c.hostile->name;
}

class HostileDataFileTest : public ::testing::TestWithParam<HostileFile> {};

TEST_P(HostileDataFileTest, EndsAsWithTheFileMissingAndSaysWhy) {
    const Probe& p = *GetParam().probe;
    const Hostile& h = *GetParam().hostile;
    harness::Setup setup = visit(p.keys);
    bool users = std::string(p.file) == "Usuarios.txt";
    if (users) {
        setup.data[p.file] = "\n";
    } else {
        setup.data.erase(p.file);
    }
    setup.timeoutSeconds = 5;
    harness::Result missing = harness::run(setup);
    setup.data.erase(p.file);
    HeldFile writer;
    setup.prepare = [&](const std::string& work) {
        h.make((std::filesystem::path(work) / "data" / p.file).string(), writer);
    };
    harness::Result r = harness::run(setup);

    expectEndedOnItsOwn(r);
    EXPECT_EQ(r.out, missing.out);
    EXPECT_EQ(r.outputs, missing.outputs);
    EXPECT_EQ(r.exitStatus, missing.exitStatus);
    std::string named = "league: cannot read data/" + std::string(p.file) + ": ";
    ASSERT_EQ(missing.err, users ? "" : named + "No such file or directory\n");
    EXPECT_EQ(r.err, named + h.reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(EachDataFile, HostileDataFileTest, ::testing::ValuesIn(hostileFileCases()),
                         [](const auto& info) {
                             std::string file = info.param.probe->file;
                             return file.substr(0, file.find('.')) + "_" + info.param.hostile->name;
                         });

// Standard input cut after every byte of a long session: each run ends within two seconds, on
// its own, with status 0, and what it wrote reads back as it was written.
struct CutInput {
    const char* name;
    const std::string& (*session)();
    int part;
};

constexpr int cutParts = 8;

std::vector<CutInput> cutInputCases() {
    std::vector<CutInput> all;
    for (int part = 0; part < cutParts; ++part) {
        all.push_back({"Participant", fault::participantSession, part});
        all.push_back({"Cronista", fault::cronistaSession, part});
    }
    return all;
}

const std::map<std::string, Table> readBack = {
    {"newPlantillas.txt", Table::plantillas},
    {"Jugadores_Plantillas.txt", Table::jugadoresPlantillas},
    {"newFutbolistas.txt", Table::futbolistas},
};

// gtest shows a row by its name.
void PrintTo(const CutInput& c, std::ostream* os) {
    *os << c.name << " part " << c.part;
}

class CutInputTest : public ::testing::TestWithParam<CutInput> {};

TEST_P(CutInputTest, EveryRunEndsAndWritesTablesThatReadBack) {
    const std::string& session = GetParam().session();
    int runs = 0;
    for (std::size_t k = static_cast<std::size_t>(GetParam().part); k <= session.size();
         k += cutParts) {
        harness::Setup setup = visit(session.substr(0, k));
        setup.timeoutSeconds = 2;
        harness::Result r = harness::run(setup);
        ++runs;
        SCOPED_TRACE("input cut after " + std::to_string(k) + " bytes");
        expectEndedOnItsOwn(r);
        EXPECT_EQ(r.exitStatus, 0) << describe(r);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.data, fault::smallLeague()) << "a data file was rewritten";
        for (const auto& [name, text] : r.outputs) {
            auto table = readBack.find(name);
            ASSERT_NE(table, readBack.end()) << "unexpected file " << name;
            EXPECT_EQ(fault::rewriteDifference(table->second, text), "") << name;
        }
    }
    std::printf("%d cut-input runs\n", runs);
}

INSTANTIATE_TEST_SUITE_P(LongSessions, CutInputTest, ::testing::ValuesIn(cutInputCases()),
                         [](const auto& info) {
                             return std::string(info.param.name) + std::to_string(info.param.part);
                         });

// Hostile keystrokes: lines of ten megabytes at each kind of prompt, NUL bytes and binary junk,
// an input that ends inside a huge line. The program ends on its own, memory stays bounded, and
// what it wrote reads back.
struct HostileInput {
    const char* name;
    std::string (*input)();
    std::string shown;
};

constexpr std::size_t megabyte = std::size_t{1} << 20;
const std::string tenMegabytes(10 * megabyte, 'n');

std::string binaryJunk() {
    std::string junk;
    for (int c = 0; c < 256; ++c) {
        junk += c == '\n' ? '\0' : static_cast<char>(c);
    }
    return junk + "\n";
}

const HostileInput hostileInputs[] = {
    {"HugeUsername", [] { return tenMegabytes + "\npw1\n6\n"; }, cases::refused},
    {"HugePassword", [] { return "alba\n" + tenMegabytes + "\n6\n"; }, cases::refused},
    {"NulBytesAtSignIn", [] { return std::string("al\0ba\npw1\0\n", 11); }, cases::refused},
    {"HugeRosterName", [] { return cases::alba("1\n" + tenMegabytes + "\n3\n6\n"); },
     "Roster name:" + tenMegabytes.substr(0, 29) + "\n"},
    {"HugeMenuNumber", [] { return cases::alba(std::string(10 * megabyte, '7') + "\n3\n6\n"); },
     cases::albaList},
    {"MegabytesOfBlankLines",
     [] {
         return cases::alba(std::string(5 * megabyte, ' ') + std::string(5 * megabyte, '\n') +
                            "3\n6\n");
     },
     cases::albaList},
    {"BinaryJunkAtEveryPrompt",
     [] {
         std::string junk = binaryJunk();
         return cases::alba(junk + "2\n" + junk + "2\n0\n" + junk + "3\n" + junk + "4\n" + junk +
                            "5\n1\n" + junk + "4\n" + junk + "3\n6\n");
     },
     cases::albaList},
    {"EndsInsideAHugeLine", [] { return cases::alba("1\n" + tenMegabytes); }, cases::nameAsked},
};

// gtest shows a row by its name.
void PrintTo(const HostileInput& c, std::ostream* os) {
    *os << c.name;
}

class HostileInputTest : public ::testing::TestWithParam<HostileInput> {};

TEST_P(HostileInputTest, EndsWithBoundedMemoryAndTablesThatReadBack) {
    harness::Setup setup = visit(GetParam().input());
    std::vector<std::string> options = {"--report", reportPath};
    if (!sanitized) {
        options.insert(options.end(), {"--as", std::to_string(512LL << 20)});
    }
    setup.wrapper = launcher(options);
    harness::Result r = harness::run(setup);

    expectEndedOnItsOwn(r);
    EXPECT_EQ(r.exitStatus, 0) << describe(r);
    EXPECT_EQ(r.err, "");
    long peak = reported(r, "peakKiB");
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, sanitized ? 512L * 1024 : 96L * 1024) << "peak memory in KiB";
    EXPECT_NE(r.out.find(GetParam().shown), std::string::npos)
        << "not shown: " << GetParam().shown.substr(0, 200);
    for (const auto& [name, text] : r.outputs) {
        auto table = readBack.find(name);
        ASSERT_NE(table, readBack.end()) << "unexpected file " << name;
        EXPECT_EQ(fault::rewriteDifference(table->second, text), "") << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Keystrokes, HostileInputTest, ::testing::ValuesIn(hostileInputs),
                         [](const auto& info) { return std::string(info.param.name); });

// A typed line of a quarter of a gigabyte at each prompt that keeps a line: the program reads it
// to its end in memory that stays flat, keeps what it always kept, and ends on its own.
struct EndlessLine {
    const char* name;
    std::string before;
    std::string shown;
};

constexpr long long endlessBytes = 256LL << 20;
const std::string nameKept(29, 'n');

const EndlessLine endlessLines[] = {
    {"Username", "", cases::refused},
    {"Password", "alba\n", cases::refused},
    {"RosterName", cases::alba("1\n"), "\n" + nameKept + "Max teams:3\n"},
};

// gtest shows a row by its name.
void PrintTo(const EndlessLine& c, std::ostream* os) {
    *os << c.name;
}

class EndlessLineTest : public ::testing::TestWithParam<EndlessLine> {};

// The peak memory of the visit with a line of `bytes` at the prompt, and what it gave.
harness::Result endlessVisit(const EndlessLine& c, long long bytes, long& peak) {
    harness::Setup setup = visit(c.before);
    setup.timeoutSeconds = 60;
    setup.wrapper = launcher({"--report", reportPath, "--endless-line", std::to_string(bytes)});
    harness::Result r = harness::run(setup);
    peak = reported(r, "peakKiB");
    return r;
}

// Flat: the peak of the long line stands within a few MiB of the same visit's with a line of a
// few bytes, whatever the build's own footprint (the sanitizers' is larger).
TEST_P(EndlessLineTest, IsReadInFlatMemory) {
    long shortPeak = 0;
    endlessVisit(GetParam(), 16, shortPeak);
    long peak = 0;
    harness::Result r = endlessVisit(GetParam(), endlessBytes, peak);

    expectEndedOnItsOwn(r);
    EXPECT_EQ(r.exitStatus, 0) << describe(r);
    EXPECT_EQ(r.err, "");
    std::printf("a line of %lld MiB at the %s prompt: peak %ld KiB (%ld with a short one)\n",
                endlessBytes >> 20, GetParam().name, peak, shortPeak);
    EXPECT_GT(shortPeak, 0);
    EXPECT_LT(peak, shortPeak + 8L * 1024) << "peak memory in KiB";
    EXPECT_NE(r.out.find(GetParam().shown), std::string::npos) << r.out;
    std::string rosters = r.output("newPlantillas.txt").value_or("");
    EXPECT_EQ(rosters.find("01-004-" + nameKept + "-500-0\n") != std::string::npos,
              std::string(GetParam().name) == "RosterName")
        << rosters;
}

INSTANTIATE_TEST_SUITE_P(AtEachPrompt, EndlessLineTest, ::testing::ValuesIn(endlessLines),
                         [](const auto& info) { return std::string(info.param.name); });

// Standard output closed, on a full device, or a pipe nobody reads any more: the program still
// ends on its own and still saves what the visit changed.
struct BrokenStdout {
    const char* name;
    const char* fault;
    const std::string& (*session)();
};

// gtest shows a row by its name.
void PrintTo(const BrokenStdout& c, std::ostream* os) {
    *os << c.name;
}

class BrokenStdoutTest : public ::testing::TestWithParam<BrokenStdout> {};

TEST_P(BrokenStdoutTest, EndsAndSavesAsUsual) {
    const BrokenStdout& c = GetParam();
    harness::Result normal = harness::run(visit(c.session()));
    ASSERT_EQ(normal.exitStatus, 0) << describe(normal);
    harness::Setup setup = visit(c.session());
    setup.timeoutSeconds = 5;
    setup.wrapper = launcher({"--stdout", c.fault});
    harness::Result r = harness::run(setup);

    expectEndedOnItsOwn(r);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.outputs, normal.outputs);
}

const BrokenStdout brokenStdoutCases[] = {
    {"ParticipantClosed", "closed", fault::participantSession},
    {"ParticipantFull", "full", fault::participantSession},
    {"CronistaClosed", "closed", fault::cronistaSession},
    {"CronistaFull", "full", fault::cronistaSession},
    {"ParticipantBrokenPipe", "broken-pipe", fault::participantSession},
    {"CronistaBrokenPipe", "broken-pipe", fault::cronistaSession},
};

INSTANTIATE_TEST_SUITE_P(LongSessions, BrokenStdoutTest, ::testing::ValuesIn(brokenStdoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Standard input closed: the same as an empty one, a refused sign-in.
TEST(ClosedStdinTest, ActsAsAnEmptyInput) {
    harness::Result empty = harness::run(visit(""));
    harness::Setup setup = visit("");
    setup.timeoutSeconds = 5;
    setup.wrapper = launcher({"--stdin-closed"});
    harness::Result r = harness::run(setup);

    expectEndedOnItsOwn(r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, empty.out);
    EXPECT_NE(r.out.find(cases::refused), std::string::npos) << r.out;
}

}  // namespace
