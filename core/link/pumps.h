#pragma once

// The send pumps that drain the outgoing queues, one frame per pump per tick at most.

// Read requests (CMD_PARAM_GET): run on every pass of the link service.
void read_pump();
// Mode recall and save, and the four name queues, in that order: one tick, run at most
// every 20 ms.
void timed_pumps();
// Writes (CMD_PARAM_SET): one tick of the write queue, run at most every 20 ms. Returns
// how many ids it sent.
int write_pump();
void mode_name_read_pump();
void mode_name_write_pump();
void strip_name_read_pump();
void strip_name_write_pump();
