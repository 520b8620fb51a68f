// Creating the output file. An existing file is emptied first, as "wb" would; a large
// one is emptied on a thread of its own while the script is read, as giving back
// its pages takes the system about as long as reading a script of the same size.
#pragma once

#include <cstdio>

// Opens the file for binary writing, created when missing and emptied when not;
// nullptr when it can't be opened.
std::FILE* create_output(const char* path);

// Waits until the emptying has ended; false when it failed, so that the file would
// keep bytes of its old contents behind the new ones.
bool output_emptied();
