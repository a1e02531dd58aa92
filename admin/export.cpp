// league-admin export: a table's records, as its loader reads them, as CSV lines.
#include "admin/export.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "admin/csv.hpp"
#include "admin/heldSignals.hpp"
#include "admin/recovery.hpp"
#include "admin/report.hpp"
#include "admin/tables.hpp"
#include "admin/text.hpp"
#include "store/leagueFiles.hpp"
#include "store/loadUtils.hpp"
#include "store/table/atomicFile.hpp"
#include "store/table/lineReader.hpp"

namespace admin {
namespace {

// One export runs from a table's loader through a row writer to a destination. exportTable opens
// the Destination, and writeTable picks the row writer, which loads its table, then puts a header
// and its records into Lines. Lines gathers text and hands it to the Destination in blocks; write
// errors are kept there until exportTable's last flush. A regular file takes its new content only
// when finish() commits it, so the order is open, write, flush, finish.
constexpr std::size_t block = std::size_t{1} << 20;

// Where the CSV goes: a file replaced whole, a stream (a FIFO, a device), or standard output.
class Destination {
  public:
    Destination() = default;
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;
    ~Destination() {
        // Only a stream opened here is closed: standard output is 1 and stays open, and fd_ is
        // still -1 when AtomicFile does the writing.
        if (fd_ > STDOUT_FILENO) {
            close(fd_);
        }
    }

    // Empty when the destination is open, else why not. `secret`: a new file is its owner's.
    std::string open(const std::string& path, bool secret) {
        // Set before anything can fail, so that the caller's message can name the destination even
        // when it did not open.
        name_ = path.empty() ? "standard output" : path;
        if (path.empty()) {
            fd_ = STDOUT_FILENO;
            return "";
        }
        struct stat status = {};
        if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            return std::strerror(EISDIR);
        }
        if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
            // Never waits for a reader: a FIFO that nobody reads is refused at once.
            fd_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd_ < 0) {
                return errno == ENXIO ? "no process reads it" : std::strerror(errno);
            }
            // Blocking comes back once the open has succeeded, so that a write to a slow reader
            // waits instead of failing with EAGAIN.
            return fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK) == 0
                       ? ""
                       : std::strerror(errno);
        }
        // Reached for a regular file and for a path where stat finds nothing, which is how a new
        // file is made.
        atomic_ = true;
        bool opened = secret ? file_.open(path.c_str(), 0600) : file_.open(path.c_str());
        return opened ? "" : std::strerror(errno);
    }

    bool write(const std::string& text) {
        return atomic_ ? file_.write(text.data(), text.size())
                       : table::writeAll(fd_, text.data(), text.size());
    }

    bool finish() { return !atomic_ || file_.commit(); }
    bool isFile() const { return atomic_; }
    const std::string& name() const { return name_; }

  private:
    table::AtomicFile file_;
    int fd_ = -1;
    bool atomic_ = false;
    std::string name_;
};

// CSV lines built a block at a time and handed to the destination.
class Lines {
  public:
    // The extra eighth leaves room for the line that carries the text past a block before end()
    // flushes it, so the buffer seldom has to grow.
    explicit Lines(Destination& to) : to_(to) { text_.reserve(block + block / 8); }

    void number(int value) {
        separate();
        // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of room.
        // It writes no terminator, hence the append by range.
        char digits[16];
        char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        text_.append(digits, end);
    }
    void text(std::string_view value) {
        separate();
        csv::appendField(text_, value, true);
    }
    // Must come before the records: it is counted as a line by end(), and records() takes that one
    // off again.
    void header(const char* names) {
        text_ += names;
        end();
    }
    void end() {
        text_ += "\r\n";
        first_ = true;
        ++lines_;
        if (text_.size() >= block) {
            // The result can be left unread, since a failure is remembered and the last flush
            // reports it.
            flush();
        }
    }
    // False, with errno that of the write that failed, once any block could not be written.
    bool flush() {
        // After one failed write nothing more is sent, but the text is still dropped, so the row
        // writers can run to their end without filling memory. If the first of three blocks fails
        // with ENOSPC, the last flush still returns false with ENOSPC in errno.
        if (ok_ && !to_.write(text_)) {
            ok_ = false;
            error_ = errno;
        }
        text_.clear();
        errno = ok_ ? errno : error_;
        return ok_;
    }
    int records() const { return lines_ - 1; }

  private:
    // Puts the comma before a field rather than after it, so three fields get two commas and end()
    // has nothing to trim.
    void separate() {
        if (!first_) {
            text_ += ',';
        }
        first_ = false;
    }

    Destination& to_;
    std::string text_;
    bool first_ = true;
    bool ok_ = true;
    int error_ = 0;
    int lines_ = 0;
};

// Returns false so that a caller can report and give up in one return statement.
bool fail(const std::string& why) {
    std::fprintf(stderr, "league-admin: %s\n", why.c_str());
    return false;
}

bool cannotRead(const char* path, int error) {
    return fail(std::string("cannot read ") + path + ": " + std::strerror(error));
}

// A table loaded by its own loader; false, with the reason on standard error, when it cannot
// be read.
template <class Record>
bool loadTable(const char* path, int (*load)(const char*, Record**), table::Array<Record>& into) {
    return load(path, into.address()) == 0 || cannotRead(path, errno);
}

bool writeUsers(Lines& lines, bool withPasswords) {
    Loaded<User> users;
    Report report;
    readUsers(users, report);
    // A second load is made for its errno, which gives the reason. Should that load succeed, EIO
    // stands in, so this branch returns false either way.
    if (!users.read) {
        table::Array<User> again;
        return loadTable(leagueFiles::users, loadUsers, again) &&
               cannotRead(leagueFiles::users, EIO);
    }
    lines.header(withPasswords ? "id,name,role,username,password" : "id,name,role,username");
    for (const User& u : users) {
        lines.number(u.id);
        lines.text(textOf(u.name));
        lines.text(textOf(u.role));
        lines.text(textOf(u.username));
        // Must follow the same condition as the header, or the rows and the column names would
        // differ in number.
        if (withPasswords) {
            lines.text(textOf(u.password));
        }
        lines.end();
    }
    return true;
}

// The configuration's lines: its loader makes at least the three entries that the program reads,
// and the export gives the entries that the file holds.
bool writeConfiguration(Lines& lines) {
    const char* path = leagueFiles::configs;
    // Counted from the file before loading, because the loaded array can be longer. With two
    // entries in the file, held is 2 and the loop stops there though the array has at least three.
    // It stays 0 when the file cannot be opened.
    int held = 0;
    if (table::TableFile file(table::openTableFile(path)); file) {
        int size = 0;
        held = getFileInfo(file.get(), &size);
    }
    configTable::Array configs;
    if (loadConfigs(path, configs.address()) != 0) {
        return cannotRead(path, errno);
    }
    lines.header("name,value");
    for (int i = 0; i < held; ++i) {
        const Config& c = configs.get()[i];
        lines.text(textOf(table::Bounded{c.name, configTable::nameSize}));
        lines.number(c.value);
        lines.end();
    }
    return true;
}

bool writeRosters(Lines& lines) {
    table::Array<Plantilla> rosters;
    if (!loadTable(leagueFiles::rosters, loadPlantillas, rosters)) {
        return false;
    }
    // Names and values are matched by order alone: a field added or moved here must be added or
    // moved in the loop too.
    lines.header("userId,id,name,funds,rating");
    // The count is not local to this function, so it is read only after the load has succeeded.
    for (int i = 0; i < plantillacount; ++i) {
        const Plantilla& p = rosters.get()[i];
        lines.number(p.userId);
        lines.number(p.id);
        lines.text(textOf(p.name));
        lines.number(p.funds);
        lines.number(p.rating);
        lines.end();
    }
    return true;
}

bool writeMembership(Lines& lines) {
    table::Array<JugadoresPlantilla> links;
    if (!loadTable(leagueFiles::links, loadJugadoresPlantillas, links)) {
        return false;
    }
    lines.header("playerId,plantillaId");
    for (int i = 0; i < jugadoresPlantillacount; ++i) {
        lines.number(links.get()[i].playerId);
        lines.number(links.get()[i].plantillaId);
        lines.end();
    }
    return true;
}

bool writeFootballers(Lines& lines) {
    table::Array<Futbolista> footballers;
    if (!loadTable(leagueFiles::footballers, loadFutbolistas, footballers)) {
        return false;
    }
    lines.header("id,teamId,name,price,value");
    for (int i = 0; i < futbolistacount; ++i) {
        const Futbolista& f = footballers.get()[i];
        lines.number(f.id);
        lines.number(f.teamId);
        lines.text(textOf(f.name));
        lines.number(f.price);
        lines.number(f.value);
        lines.end();
    }
    return true;
}

bool writeTeams(Lines& lines) {
    table::Array<Equipo> teams;
    if (!loadTable(leagueFiles::teams, loadEquipos, teams)) {
        return false;
    }
    lines.header("id,name");
    for (int i = 0; i < equipocount; ++i) {
        lines.number(teams.get()[i].id);
        lines.text(textOf(teams.get()[i].name));
        lines.end();
    }
    return true;
}

// The row writers return false only before their header, with the reason already printed, so a
// table that cannot be read sends nothing to a stream.
bool writeTable(const ExportOptions& options, Lines& lines) {
    switch (options.table) {
        case ExportTable::users:
            return writeUsers(lines, options.withPasswords);
        case ExportTable::configuration:
            return writeConfiguration(lines);
        case ExportTable::rosters:
            return writeRosters(lines);
        case ExportTable::membership:
            return writeMembership(lines);
        case ExportTable::footballers:
            return writeFootballers(lines);
        case ExportTable::teams:
            return writeTeams(lines);
    }
    return false;
}

// Serves both lookups below. A new ExportTable value needs a row here and a case in writeTable;
// without the row pathOf gives an empty path.
constexpr struct {
    std::string_view name;
    ExportTable table;
    const char* path;
} exportTables[] = {
    {"users", ExportTable::users, leagueFiles::users},
    {"configuration", ExportTable::configuration, leagueFiles::configs},
    {"rosters", ExportTable::rosters, leagueFiles::rosters},
    {"membership", ExportTable::membership, leagueFiles::links},
    {"footballers", ExportTable::footballers, leagueFiles::footballers},
    {"teams", ExportTable::teams, leagueFiles::teams},
};

}  // namespace

// The match is exact and case-sensitive: "users" is found, "Users" is not.
std::optional<ExportTable> exportTableNamed(std::string_view name) {
    for (const auto& e : exportTables) {
        if (e.name == name) {
            return e.table;
        }
    }
    return std::nullopt;
}

const char* pathOf(ExportTable table) {
    for (const auto& e : exportTables) {
        if (e.table == table) {
            return e.path;
        }
    }
    return "";
}

int exportTable(const ExportOptions& options) {
    // Done before the destination is opened, so a failure here leaves it untouched.
    if (!finishEarlierCarry()) {
        return 1;
    }
    // A file is replaced whole: a signal waits until it is, or stops it before it begins. A
    // stream is written as it comes, and a signal ends it there.
    std::optional<HeldSignals> held;
    if (!options.file.empty()) {
        held.emplace();
    }
    // Declared after held and so destroyed before it: on every return the destination is cleaned
    // up while the signals still wait.
    Destination to;
    bool secret = options.table == ExportTable::users && options.withPasswords;
    if (std::string why = to.open(options.file, secret); !why.empty()) {
        fail("cannot write " + to.name() + ": " + why);
        return 1;
    }
    if (!to.isFile()) {
        held.reset();
    }
    Lines lines(to);
    if (!writeTable(options, lines)) {
        return 1;
    }
    // The last point at which a signal can stop the replacement. One that comes later waits until
    // the commit is over and held goes.
    if (HeldSignals::arrived() && to.isFile()) {
        fail("stopped by a signal; " + to.name() + " was not written");
        return 1;
    }
    // The flush comes first because it sends the last, partial block and tells of any earlier
    // failure; the commit is then skipped, so a cut-short CSV does not replace the file.
    if (!lines.flush() || !to.finish()) {
        fail("cannot write " + to.name() + ": " + std::strerror(errno));
        return 1;
    }
    // Said for files only, so that this line never mixes with CSV on standard output.
    if (to.isFile()) {
        std::printf("%s: %d records exported to %s\n", pathOf(options.table), lines.records(),
                    to.name().c_str());
    }
    return 0;
}

}  // namespace admin
