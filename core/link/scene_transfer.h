#pragma once
#include <cstdint>

#include "core/model/param_ids.h"

// The exchange of one stored mode with the device (scene file export and import): each
// request records what its reply must match and clears its reply flag; the matching
// reply fills the area and sets the flag.
struct SceneTransfer {
  uint8_t mode;
  uint16_t expected_block_start;
  uint16_t expected_write_start;
  uint8_t expected_text_read;
  uint8_t expected_text_write;
  uint16_t values[PARAM_COUNT];
  char texts[40][32];
  char name[32];
  bool data_read;
  bool data_written;
  bool committed;
  bool text_read;
  bool text_written;
  bool name_read;
  bool name_written;
};

extern SceneTransfer scene_transfer;

void scene_data_read(int mode, int start, int count);
void scene_data_write(int mode, int start, int count);
void scene_commit(int mode);
void scene_text_read(int mode, int k);
void scene_text_write(int mode, int k);
void scene_name_read(int mode);
void scene_name_write(int mode);

// Replies (frame of `length` bytes, command already known).
void scene_transfer_reply(const uint8_t* frame, int length);
