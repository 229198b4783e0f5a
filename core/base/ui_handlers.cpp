/*
 * Defines the one handler table, with every entry null at first.
 */
#include "core/base/ui_handlers.h"

UiHandlers ui_handlers{};
