#pragma once
#include <cstddef>
#include <string>

// Overwrites memory that held a secret (a password, a Wi-Fi key) with zeros in a way the
// compiler may not drop as a dead store, before the memory is reused or let go.
void secure_wipe(void* data, size_t size);
// Wipes the text's characters, then empties it.
void secure_wipe(std::string& text);
