#pragma once

// The watch over a connected device: keep-alive polling, the online and offline edges,
// the loading overlay while the first full read runs, and the delayed resynchronisation.

constexpr unsigned LINK_WATCHDOG_PERIOD_MS = 1000;
constexpr unsigned LINK_SILENCE_MS = 5100;
constexpr unsigned LOADING_TIMEOUT_MS = 10000;
constexpr unsigned RESYNC_DELAY_MS = 1000;

// Creates the 1000 ms watchdog timer, ready to run at the next timer pass.
void link_watchdog_start();
// One run of the watchdog.
void link_watchdog();
// Whether the last watchdog run found the link online (the device heard recently).
bool link_watchdog_online();
// Requests every value and every name of the device.
void full_resync();

// The loading overlay: shown when the link comes up, ended by the "read finished" step
// or, after 10 s, with a "加载失败！" message.
void loading_overlay_begin();
void loading_overlay_end();
bool loading_overlay_active();

// Forgets the previous run (tests).
void link_watchdog_reset();
