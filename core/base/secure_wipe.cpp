/*
 * Zeroes memory; strings are wiped before clear() sets their size to 0.
 */
#include "core/base/secure_wipe.h"

#include <string.h>

void secure_wipe(void* data, size_t size) {
  if (data && size > 0) explicit_bzero(data, size);
}

void secure_wipe(std::string& text) {
  secure_wipe(text.data(), text.size());
  text.clear();
}
