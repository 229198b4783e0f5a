#pragma once
#include <cstddef>

// What the process keeps resident after start-up.

// Lets go of the pages that start-up read from the read-only segments of every loaded
// object: its headers, the symbol, hash and relocation tables the dynamic linker bound the
// libraries with, and code and constants that only start-up ran or read. They are clean
// pages of the files, so nothing is lost: what the running program touches again (code
// it runs, a symbol a plugin looks up) is mapped back in from the page cache on first
// use. A segment holding a page that is not the file's own (one relocated in place) is
// left alone. Returns the bytes no longer mapped in.
size_t resident_drop_start_up_pages();
