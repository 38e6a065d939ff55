#pragma once
// The calls that the shared half of the system's layer asks of each system's
// own file; not for use outside dostext/src.

#include <cstdio>

namespace dostext {

// fopen(path, "rb"), with the path in the system's own form; errno set on
// failure.
std::FILE* open_binary(const char* path);

bool is_directory(const char* path);
bool is_directory(std::FILE* f);

}  // namespace dostext
