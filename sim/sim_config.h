#pragma once
#include <string>

#include "sim/sim_net.h"

// The device's key=value configuration (CMD_CONFIG_GET / CMD_CONFIG_SET): device name,
// firmware version, network settings, the device-held password with the lock commands
// ("CMD=CHGPWD", "CMD=CHGLOCK", "CMD=FORCELOCK") and the factory reset (only
// FACTORY_RESET_WORD written to ParamId 56, and nothing else).

constexpr const char* SIM_FIRMWARE_VERSION = "1.0.0";
// How long a factory reset takes before the device answers it.
constexpr unsigned SIM_RESET_MS = 2500;

// Network settings and password back to their factory values (the password is the one
// given on the command line).
void sim_config_reset();

// A query: every known key it lists is answered with its value, in the query's order.
void sim_config_get(SimClient* from, const char* text);
// A change of settings (answered with the lines stored) or a "CMD=" request (answered
// with "CMD=<word>\nRESULT=OK" or "RESULT=FAIL"; "CMD=RESET" fails: a reset takes the
// confirmation word).
void sim_config_set(SimClient* from, const char* text);

// Everything back to the factory state; the requester gets "CMD=RESET\nRESULT=OK" (after
// SIM_RESET_MS) and
// every client the new current mode as a push, so that each reads the device anew.
void sim_factory_reset(SimClient* from);

// The value of a setting ("" for an unknown key). For tests and the console.
std::string sim_config_value(const std::string& key);

// The panel lock as another client sets it: stored and pushed to every client.
void sim_lock_set(bool locked);
