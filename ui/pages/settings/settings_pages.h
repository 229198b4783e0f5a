#pragma once

// Registers the settings page with its sub-pages (the modes and copy places stay empty
// until their pages are registered) and routes the core's device-information, network,
// password, lock and reset notifications to them.
void settings_pages_register();
