#pragma once

// Fills the core's UI handler table with the screen's entries: parameter, strip-name and
// mode-name changes go to the active page, the fader and online state to the top bar,
// messages to the toast.
void ui_handlers_install();
