/*
 * Moves received bytes from the transport through link_rx_buffer to the installed handler.
 * link_rx_init must come first, as it gives the buffer its storage.
 */
#include "core/link/link_rx.h"

#include "core/link/transport.h"

ByteFifo link_rx_buffer;
uint8_t link_rx_frame[FRAME_CAPACITY];
uint8_t link_tx_frame[FRAME_CAPACITY];

namespace {

uint8_t g_storage[LINK_RX_CAPACITY];
LinkFrameHandler g_handler = nullptr;

// The next frame overwrites the same buffer, so a handler must copy what it keeps.
void hand_on(void*, const uint8_t* frame, int length) {
  if (g_handler) g_handler(frame, length);
}

}  // namespace

void link_rx_init() { byte_fifo_init(&link_rx_buffer, g_storage, LINK_RX_CAPACITY, false); }

void link_rx_set_handler(LinkFrameHandler handler) { g_handler = handler; }

int link_rx_process() { return frame_extract_all(&link_rx_buffer, link_rx_frame, hand_on, nullptr); }

int link_receive() {
  if (link_poll(&link_rx_buffer) <= 0) return 0;
  return link_rx_process();
}
