#include "link/link_service.h"

// No transport is opened yet, so there is nothing to poll, dispatch or send.
void link_service() {}
