// The man page's source as its reader sees it: the whole page, and its lines with the few roff
// escapes that the page uses turned into the characters they print.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace manPage {

inline std::string read() {
    std::ifstream file(LEAGUE_MAN_PAGE);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// \- and \e print their character; a font change (\fB) and a named character (\(aq) print
// nothing here; any other escape drops the character after the backslash.
inline std::string unescape(const std::string& line) {
    std::string plain;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 == line.size()) {
            plain += line[i];
            continue;
        }
        char escape = line[++i];
        if (escape == '-' || escape == 'e') {
            plain += escape == 'e' ? '\\' : '-';
        } else if (escape == 'f') {
            i += 1;
        } else if (escape == '(') {
            i += 2;
        }
    }
    return plain;
}

}  // namespace manPage
