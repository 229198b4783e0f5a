/*
 * Defines the shared handler table, value-initialised so its entries start null.
 */
#include "app/ui_handlers.h"

UiHandlers ui_handlers{};
