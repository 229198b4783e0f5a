#pragma once

// Connects the core's front panel to the pages: what is shown, how pages open, where
// keys and encoder steps beyond the panel's own go, the modes page's operations, the
// media state and the recorder's lamp. Then installs the panel's link hooks.
void panel_wiring_install();
