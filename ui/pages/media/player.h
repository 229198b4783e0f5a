#pragma once
#include <cstdint>

#include "ui/shell/page.h"

class Box;
class SpinningDisc;
class TextList;

// The player page ("player", page 6): the front end of the mixer's media module. A
// source selector, one panel per source (USB disk with folder and file lists, transport
// and progress; recorder; Bluetooth; the optical input), and the exclusive use of the
// player through ParamIds 2270..2278: while another client holds it a notice covers the
// page and only the back buttons work.

extern const PageDescriptor player_page;

// The recorder's lamp on the console's front panel: called with on / off every 500 ms
// while recording (the front panel installs it; unset, nothing blinks).
extern void (*player_record_lamp)(bool on);

// ---- for the tests and the pictures ----
enum PlayerControl : uint8_t {
  PLAYER_BACK,
  PLAYER_SOURCE,  // the drop-down
  PLAYER_PREV,
  PLAYER_PLAY,
  PLAYER_NEXT,
  PLAYER_REPEAT,
  PLAYER_REFRESH,
  PLAYER_LEAVE_FOLDER,
  PLAYER_PAGE_UP,
  PLAYER_PAGE_DOWN,
  PLAYER_RECORD,
  PLAYER_BT_PLAY,
  PLAYER_NOTICE,       // the notice over the page
  PLAYER_NOTICE_BACK,
  PLAYER_NUMBER,       // "n" of the playing file
  PLAYER_COUNT_LABEL,  // the module's file count
  PLAYER_ELAPSED,
  PLAYER_TOTAL,
  PLAYER_FORMAT,
  PLAYER_PROGRESS,     // a Bar
  PLAYER_FOLDER_LABEL,
  PLAYER_SCAN_BOX,
  PLAYER_SCAN_FOUND,   // the songs found so far, in the scan box
  PLAYER_RECORD_TIME,
  PLAYER_BT_STATUS,
  PLAYER_USB_PANEL,
  PLAYER_RECORDER_PANEL,
  PLAYER_BT_PANEL,
  PLAYER_LINE_PANEL,
  PLAYER_CONTROL_COUNT,
};
Box* player_control(int control);
// The box that shows the control's text (a button with an icon keeps it in a label).
Box* player_text(int control);
TextList* player_folder_list();
TextList* player_file_list();
bool player_claimed();
// The user is browsing the lists (after a page move): the lists do not follow the
// playing file until 10 s after the last touch.
bool player_browsing();
SpinningDisc* player_disc();
// The id of the file whose play command waits out its second, or 0.
uint32_t player_pending_file();
