// The line utility that the loaders and the consoles share: cleaning a typed line.
#include "store/cleanScan.hpp"

#include <cstring>

void cleanString(char* text) {
    std::size_t length = std::strlen(text);
    if (length > 1 && text[length - 1] == '\n') {
        text[length - 1] = '\0';
    }
}
