#pragma once
#include <cstddef>

// The program's version text "v1.0.YY.MMDD" made from its build date, written as the
// compiler writes it ("Jun  6 2025": month abbreviation, day, year). A month name that
// is not one of the twelve English abbreviations counts as January.
void ui_version_text(const char* build_date, char* out, size_t size);
