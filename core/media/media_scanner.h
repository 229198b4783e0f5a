#pragma once
#include <cstdint>

#include "core/media/media_state.h"

// The folder scanner: walks the USB disk's tree depth first, one item per request, and
// reports every file through on_file_found. Folders waiting to be entered are kept as a
// tree of nodes; each node is freed once its folder and all below it are done.

enum MediaScanState { MEDIA_SCAN_FIRST = 0, MEDIA_SCAN_NEXT = 1, MEDIA_SCAN_WAIT = 2 };

struct MediaScanner {
  bool running;
  MediaNode* root;
  MediaNode* cursor;      // the folder being listed
  MediaNode* last_child;  // the newest folder found in it
  int state;              // MediaScanState
  int songs;
  int nodes;              // allocated less freed
  int retries;
  int files_in_folder;    // files of the cursor reported so far
  uint16_t last_item;     // the item number last asked for
  uint32_t last_request_ms;
  uint32_t wait_since_ms;
};

extern MediaScanner media_scanner;

void media_scan_start();
// Finishes a running scan with reason 1.
void media_scan_stop();
bool media_scanning();

// One received listing item (the scanner's step for its state).
void media_scan_item(const MediaItem& item);
// The parts of a pump pass that belong to the scanner: retries (retry = true), and the
// end of a wait for an empty folder.
void media_scan_retry();
void media_scan_wait_step();
// Ends the scan: frees every node, prints the counts and reports the reason when a scan ran.
void media_scan_finish(int reason);

// Replaces node allocation (tests of the out-of-memory path); nullptr restores it.
using MediaNodeAlloc = MediaNode* (*)();
void media_scan_set_alloc(MediaNodeAlloc alloc);
