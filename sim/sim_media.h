#pragma once
#include <cstdint>
#include <string>

#include "core/model/param_ids.h"
#include "sim/sim_net.h"

// The mixer's media module: a USB disk player over a folder tree, a recorder, a Bluetooth
// receiver and the digital inputs. It answers CMD_MEDIA_CONTROL frames and sends every
// client a CMD_MEDIA_STATUS frame each 500 ms (and a progress frame while playing).
//
// The disk is a real folder (--media-dir) or a small built-in tree. Each folder lists its
// entries by name, one item per request: "list folder" answers item 0, "query item N"
// item N of the folder listed last; an empty folder answers one empty-folder packet.
// Ids are a stable 32-bit hash of the path below the disk's top (never 0, the root's).
// Names with bytes beyond ASCII travel as UTF-16. A file plays as long as its size lasts
// at 128 kbit/s (files of less than a second of it: a length made from their id).
//
// Exclusive use: ids 2270..2273 name the client that holds the player, 2274..2277 read
// back each client's own identity, 2278 is the in-use flag. A client that writes 2278 = 1
// while the player is free (or its own) becomes the holder; 0 from the holder frees it.

// Builds the disk from `dir` (empty: the built-in tree); false with a reason when the
// folder cannot be read.
bool sim_media_load(const std::string& dir, std::string* error);
// Sends what is due (status and progress frames); called on every pass of the main loop.
void sim_media_tick(uint32_t now_ms);
// Handles one CMD_MEDIA_CONTROL frame.
void sim_media_frame(SimClient* from, const uint8_t* frame, int length);

// The disk's files and folders (for the console's "disk" report and tests).
int sim_media_file_count();
int sim_media_folder_count();

// Console: disk out / disk in, another client claims or releases the player, the
// module stops or resumes sending.
void sim_media_disk(bool in);
void sim_media_claim(bool claim);
void sim_media_silent(bool silent);

// Exclusive-use ids: the value a client reads, and a client's write (true when the id is
// the module's; *ack is the value to acknowledge).
bool sim_media_param_read(const SimClient* client, ParamId id, uint16_t* value);
bool sim_media_param_write(SimClient* client, ParamId id, uint16_t value, uint16_t* ack);
