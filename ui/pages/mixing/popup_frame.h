#pragma once

class Box;

// The frame of the dynamics popups that live in a processing page's nested container:
// the popup page becomes a dimmed overlay over its host, holding a centred black panel
// with a green glow and a round close button at its top-left corner. The close button
// hides the nested container (the popup stays current in it, only hidden) and then calls
// the popup back.

struct PopupFrame {
  Box* panel;
  Box* close;
};

PopupFrame popup_frame_build(Box* page, void (*on_close)(Box* page));
