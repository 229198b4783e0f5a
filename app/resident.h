#pragma once
#include <cstddef>

// What the process keeps resident after start-up.

// Lets go of the pages of every loaded object's first read-only segment (its headers, the
// symbol and hash tables and the relocations) that the dynamic linker read while it bound
// the libraries. They are clean pages of the files: a later symbol lookup (a plugin
// loaded, a dlsym) reads them back from the page cache. A segment with a page that is not
// the file's own (written to) is left alone. Returns the bytes no longer mapped in.
size_t resident_drop_link_tables();
