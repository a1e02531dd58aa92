// The standings' page in a real browser: headless Chromium loads it, and the test reads back
// what the browser made of it: the rows of the table, a line of the chart per roster, the axis
// labels, and a page no wider than the window. The page and a screenshot stay in the build
// tree for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "harness.hpp"
#include "matchday/standings.hpp"

namespace {

namespace fs = std::filesystem;

// Where the page, its probe and the screenshot are left.
const fs::path pageFolder = STANDINGS_PAGE_DIR;

std::string chromiumPath() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        for (const char* name : {"chromium", "chromium-browser"}) {
            fs::path candidate = fs::path(folder) / name;
            if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) {
                return candidate.string();
            }
        }
    }
    return "";
}

Plantilla roster(int userId, int id, const char* name, int rating) {
    Plantilla p{userId, id, "", 500, rating};
    std::strncpy(p.name, name, sizeof p.name - 1);
    return p;
}

User user(int id, const char* name) {
    User u{id, "", "participante", "u", "p"};
    std::strncpy(u.name, name, sizeof u.name - 1);
    return u;
}

// Five rosters over three matchdays: names that markup would swallow, a name in UTF-8, a
// roster that joined late and one that never scored.
matchday::Standings smallLeague() {
    static const std::vector<User> users = {user(1, "Ada"), user(2, "Bo <b>&</b>")};
    static const std::vector<Plantilla> rosters = {
        roster(1, 7, "Dream Team", 31), roster(2, 8, "<i>Quick</i> & \"Co\" 'X'", 28),
        roster(1, 9,
               "\xc3\x91"
               "and\xc3\xba FC",
               -6),
        roster(2, 10, "Late", 12), roster(1, 11, "Nil", 0)};
    static const std::vector<Jornada> results = {{1, 7, 12}, {1, 8, 20}, {1, 9, -4}, {2, 7, 9},
                                                 {2, 8, -2}, {2, 9, 0},  {2, 10, 5}, {3, 7, 10},
                                                 {3, 8, 10}, {3, 9, -2}, {3, 10, 7}};
    return matchday::standingsAfter(3, users, rosters, results);
}

std::string pageOf(const matchday::Standings& standings) {
    char* text = nullptr;
    std::size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    EXPECT_TRUE(matchday::writeHtml(out, standings));
    std::fclose(out);
    std::string page(text, size);
    std::free(text);
    return page;
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.flush()) << path;
}

// Measures what the browser laid out, one line per thing, fields split by '|': the test's
// own script, put before the end of a copy of the page (the page itself runs none).
constexpr const char* probe = R"(<pre id="probe"></pre>
<script>
const lines = [];
for (const row of document.querySelectorAll('#standings tbody tr')) {
  lines.push(['row', row.dataset.roster, row.cells[2].textContent, row.cells[3].textContent,
              Math.round(row.getBoundingClientRect().height)].join('|'));
}
for (const line of document.querySelectorAll('#chart polyline')) {
  const box = line.getBBox();
  lines.push(['line', line.dataset.roster, line.points.numberOfItems, Math.round(box.width),
              getComputedStyle(line).stroke].join('|'));
}
for (const label of document.querySelectorAll('#chart text.axis-label')) {
  lines.push(['label', label.textContent, Math.round(label.getComputedTextLength())].join('|'));
}
for (const item of document.querySelectorAll('#legend li')) {
  lines.push(['legend', item.dataset.roster, item.textContent].join('|'));
}
lines.push(['page', document.documentElement.scrollWidth, window.innerWidth,
            Math.round(document.getElementById('chart').getBoundingClientRect().width)].join('|'));
document.getElementById('probe').textContent = lines.join('\n');
</script>
)";

// The three entities that a serialised text node holds.
std::string unescaped(std::string text) {
    for (auto [entity, character] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
        for (std::size_t at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at + 1)) {
            text.replace(at, std::strlen(entity), character);
        }
    }
    return text;
}

std::vector<std::vector<std::string>> probed(const std::string& dom, const std::string& kind) {
    std::size_t from = dom.find("<pre id=\"probe\">");
    std::size_t to = dom.find("</pre>", from);
    std::vector<std::vector<std::string>> found;
    if (from == std::string::npos || to == std::string::npos) {
        return found;
    }
    from += std::strlen("<pre id=\"probe\">");
    std::stringstream lines(unescaped(dom.substr(from, to - from)));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '|');) {
            fields.push_back(field);
        }
        if (!fields.empty() && fields[0] == kind) {
            found.push_back(fields);
        }
    }
    return found;
}

// What a page must show of one roster: its row and its line.
struct ShownRoster {
    int id;
    std::string roster;
    std::string owner;
};

class StandingsPageTest : public testing::Test {
  protected:
    void SetUp() override {
        browser = chromiumPath();
        if (browser.empty()) {
            GTEST_SKIP() << "chromium is not installed";
        }
        std::string pattern = (fs::temp_directory_path() / "league-browser-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        profile = pattern;
        fs::create_directories(pageFolder);
    }

    void TearDown() override {
        if (!profile.empty()) {
            std::error_code ignored;
            fs::remove_all(profile, ignored);
        }
    }

    // Chromium on `page`, headless, with a fresh profile and nothing fetched on its own.
    harness::Result load(const fs::path& page, const std::vector<std::string>& extra) {
        harness::Setup setup;
        setup.program = browser;
        setup.timeoutSeconds = 120;
        setup.environment = {"HOME=" + profile.string()};
        setup.arguments = {"--headless", "--disable-gpu"};
        if (geteuid() == 0) {
            setup.arguments.emplace_back("--no-sandbox");
        }
        for (const char* flag :
             {"--disable-quic", "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync", "--hide-scrollbars"}) {
            setup.arguments.emplace_back(flag);
        }
        setup.arguments.push_back("--user-data-dir=" + (profile / "chromium").string());
        setup.arguments.insert(setup.arguments.end(), extra.begin(), extra.end());
        setup.arguments.push_back("file://" + page.string());
        harness::Result result = harness::run(setup);
        writeFile(pageFolder / (page.stem().string() + ".chromium.log"), result.err);
        return result;
    }

    std::string expectShown(const std::string& name, const std::vector<ShownRoster>& rosters,
                            std::size_t matchdays);

    std::string browser;
    fs::path profile;
};

std::vector<ShownRoster> shownRosters(const matchday::Standings& standings) {
    std::vector<ShownRoster> shown;
    for (const matchday::Standing& row : standings.rows) {
        shown.push_back({row.rosterId, row.roster, row.owner});
    }
    return shown;
}

// Loads the page `name` (in the page folder) with the probe in a narrow window and checks what
// the browser made of it: a row and a line of the chart for each of `rosters`, in ranked order,
// each line a point before the first of `matchdays` and after each, the axis labels, and a page
// no wider than the window. Returns the DOM.
std::string StandingsPageTest::expectShown(const std::string& name,
                                           const std::vector<ShownRoster>& rosters,
                                           std::size_t matchdays) {
    std::string page;
    {
        std::ifstream in(pageFolder / name, std::ios::binary);
        page.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string withProbe = page;
    withProbe.insert(withProbe.rfind("</body>"), probe);
    fs::path probed = pageFolder / (fs::path(name).stem().string() + "-probe.html");
    writeFile(probed, withProbe);

    // A narrow window: the page must not be wider than it, the table scrolls on its own.
    harness::Result result = load(probed, {"--window-size=390,844", "--dump-dom"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const std::string& dom = result.out;

    std::vector<std::vector<std::string>> rows = ::probed(dom, "row");
    EXPECT_EQ(rows.size(), rosters.size()) << dom;
    for (std::size_t r = 0; r < std::min(rows.size(), rosters.size()); ++r) {
        EXPECT_EQ(rows[r].size(), 5U);
        EXPECT_EQ(rows[r][1], std::to_string(rosters[r].id));
        EXPECT_EQ(rows[r][2], rosters[r].roster) << "the name as the browser shows it";
        EXPECT_EQ(rows[r][3], rosters[r].owner);
        EXPECT_GT(std::stoi(rows[r][4]), 0) << "row " << r << " takes room";
    }
    std::vector<std::vector<std::string>> lines = ::probed(dom, "line");
    EXPECT_EQ(lines.size(), rosters.size());
    for (std::size_t r = 0; r < std::min(lines.size(), rosters.size()); ++r) {
        EXPECT_EQ(lines[r][1], std::to_string(rosters[r].id));
        EXPECT_EQ(lines[r][2], std::to_string(matchdays + 1))
            << "a point before the first matchday and after each";
        EXPECT_GT(std::stoi(lines[r][3]), 100) << "the line spans the matchdays";
        EXPECT_NE(lines[r][4], "none");
    }
    if (lines.size() >= 2) {
        EXPECT_NE(lines[0][4], lines[1][4]) << "neighbours in the ranking look apart";
    }
    std::vector<std::vector<std::string>> labels = ::probed(dom, "label");
    EXPECT_EQ(labels.size(), 2U);
    if (labels.size() == 2) {
        EXPECT_EQ(labels[0][1], "Points");
        EXPECT_EQ(labels[1][1], "Matchday");
    }
    for (const std::vector<std::string>& label : labels) {
        EXPECT_GT(std::stoi(label[2]), 0) << label[1] << " is drawn";
    }
    EXPECT_EQ(::probed(dom, "legend").size(), rosters.size());
    std::vector<std::vector<std::string>> pageSize = ::probed(dom, "page");
    EXPECT_EQ(pageSize.size(), 1U);
    if (pageSize.size() == 1) {
        EXPECT_LE(std::stoi(pageSize[0][1]), std::stoi(pageSize[0][2]))
            << "no wider than the window";
        EXPECT_GT(std::stoi(pageSize[0][3]), 0);
    }
    return dom;
}

TEST_F(StandingsPageTest, ShowsEveryRosterALineOfTheChartEachAndTheAxisLabels) {
    matchday::Standings standings = smallLeague();
    writeFile(pageFolder / "standings.html", pageOf(standings));
    std::string dom =
        expectShown("standings.html", shownRosters(standings), standings.matchdays.size());
    // What the names hold stays text: no element came of it, and no script but the probe.
    EXPECT_EQ(dom.find("<i>"), std::string::npos);
    EXPECT_EQ(dom.find("<b>"), std::string::npos);
    EXPECT_EQ(dom.find("<script"), dom.rfind("<script"));
}

// The page that league-admin standings writes of the demo league, three matchdays in: its four
// rosters ranked by rating, and a screenshot of it beside the other.
TEST_F(StandingsPageTest, ShowsThePageOfTheStandingsCommand) {
    harness::Setup setup;
    setup.program = LEAGUE_ADMIN_BINARY;
    setup.hasData = false;
    setup.outputfiles = harness::Folder::missing;
    setup.arguments = {"-c",
                       "set -e\n\"$ADMIN\" init --demo league >/dev/null\n"
                       "\"$ADMIN\" -C league standings --format=html -o \"$PAGE\"\n"};
    setup.program = "/bin/sh";
    setup.environment = {std::string("ADMIN=") + LEAGUE_ADMIN_BINARY,
                         "PAGE=" + (pageFolder / "demo-standings.html").string()};
    harness::Result made = harness::run(setup);
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    expectShown("demo-standings.html",
                {{3, "Harbour Lights", "Teo Varnham"},
                 {1, "Night Owls", "Mira Calloway"},
                 {4, "Cobble Stones", "Jun Ashdown"},
                 {2, "Red Kites", "Mira Calloway"}},
                3);
    fs::path shot = pageFolder / "demo-standings.png";
    std::error_code ignored;
    fs::remove(shot, ignored);
    harness::Result result = load(pageFolder / "demo-standings.html",
                                  {"--window-size=1000,1400", "--screenshot=" + shot.string()});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(fs::exists(shot));
}

TEST_F(StandingsPageTest, LeavesAScreenshotOfThePage) {
    writeFile(pageFolder / "standings.html", pageOf(smallLeague()));
    fs::path shot = pageFolder / "standings.png";
    std::error_code ignored;
    fs::remove(shot, ignored);
    harness::Result result = load(pageFolder / "standings.html",
                                  {"--window-size=1000,1400", "--screenshot=" + shot.string()});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    std::ifstream in(shot, std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(png.size(), 24U) << shot;
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    auto bigEndian = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(png[at])) << 24U |
               static_cast<unsigned>(static_cast<unsigned char>(png[at + 1])) << 16U |
               static_cast<unsigned>(static_cast<unsigned char>(png[at + 2])) << 8U |
               static_cast<unsigned>(static_cast<unsigned char>(png[at + 3]));
    };
    EXPECT_EQ(bigEndian(16), 1000U) << "the width asked for";
    EXPECT_EQ(bigEndian(20), 1400U);
    // A blank page compresses to a few hundred bytes; a table and a chart do not.
    EXPECT_GT(png.size(), 20000U);
}

}  // namespace
