#pragma once
#include <string>

#include "core/model/history.h"
#include "core/model/param_ids.h"

// The texts that tell the operator what an undo or redo did, in the current language.

// What an id is, with its strip's name as the pages show it: "CH3 EQ 2 gain".
std::string param_label(ParamId id);

// The toast of an undo (undo = true) or redo outcome:
//  - one value (or one value carried to partners and linked strips):
//    "Undo: CH3 EQ 2 gain 5.7dB → 0.0dB";
//  - several: the gesture's name, or the first id's, and how many values:
//    "Undo: CH3 RESET (26 values)";
//  - ids left because they changed elsewhere are counted at the end.
std::string history_text(const HistoryOutcome& outcome, bool undo);
// "Nothing to undo" / "Nothing to redo".
std::string history_text_empty(bool undo);
