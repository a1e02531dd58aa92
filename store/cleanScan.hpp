// The line utilities that the loaders and the consoles share: cleaning a typed line. The
// console's input and screen helpers (console/input.hpp, console/screen.hpp) are compiled into
// the same object.
#pragma once

// Drops the final line feed of `text` when the text is longer than one character; a lone line
// feed, the empty text and a text without a final line feed stay as they are.
void cleanString(char* text);
