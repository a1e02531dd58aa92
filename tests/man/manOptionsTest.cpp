// The options that the man page lists are the options that `league --help` lists, each with
// its spellings and whether its long form takes an argument.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>

#include "harness.hpp"
#include "manPage.hpp"

namespace {

// One option as a set of its spellings, "-C --directory=DIR": the words that begin with a dash,
// the argument of a long option in capitals, whatever else the text holds.
std::string spellings(const std::string& text) {
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        if (word.back() == ',') {
            word.pop_back();
        }
        if (word.size() < 2 || word[0] != '-') {
            continue;
        }
        for (std::size_t i = word.find('='); i != std::string::npos && i < word.size(); ++i) {
            word[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[i])));
        }
        words.insert(word);
    }
    std::string joined;
    for (const std::string& word : words) {
        joined += (joined.empty() ? "" : " ") + word;
    }
    return joined;
}

// The help's option lines begin with blanks and a dash; the option column ends at the first
// two blanks after it.
std::set<std::string> optionsInHelp(const std::string& help) {
    std::set<std::string> options;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        std::size_t start = line.find_first_not_of(' ');
        if (start == 0 || start == std::string::npos || line[start] != '-') {
            continue;
        }
        options.insert(spellings(line.substr(start, line.find("  ", start) - start)));
    }
    return options;
}

// A macro line's text: its arguments, a quoted one kept whole, joined by blanks (.B, .I) or,
// for the macros that alternate fonts (.BI, .BR, .IR...), run together as roff prints them.
std::string macroText(const std::string& line) {
    std::size_t space = line.find(' ');
    if (space == std::string::npos) {
        return "";
    }
    bool alternating = space == 3;
    std::string text;
    bool quoted = false;
    for (std::size_t i = space + 1; i < line.size(); ++i) {
        if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] != ' ' || quoted) {
            text += line[i];
        } else if (!alternating && !text.empty() && text.back() != ' ') {
            text += ' ';
        }
    }
    return text;
}

// The page's options are the tags of the .TP paragraphs under .SH OPTIONS.
std::set<std::string> optionsOnPage(const std::string& page) {
    std::set<std::string> options;
    std::istringstream lines(page);
    std::string line;
    while (std::getline(lines, line) && line != ".SH OPTIONS") {
    }
    while (std::getline(lines, line) && !line.starts_with(".SH")) {
        if (line == ".TP" && std::getline(lines, line)) {
            options.insert(
                spellings(manPage::unescape(line.starts_with(".") ? macroText(line) : line)));
        }
    }
    return options;
}

TEST(ManOptionsTest, PageListsWhatHelpLists) {
    harness::Setup setup;
    setup.hasData = false;
    setup.arguments = {"--help"};
    harness::Result result = harness::run(setup);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    std::set<std::string> inHelp = optionsInHelp(result.out);
    ASSERT_FALSE(inHelp.empty()) << "no option line in\n" << result.out;
    std::set<std::string> onPage = optionsOnPage(manPage::read());
    ASSERT_FALSE(onPage.empty()) << "no .TP under .SH OPTIONS";
    EXPECT_EQ(onPage, inHelp) << "league --help prints\n" << result.out;
}

}  // namespace
