#pragma once
#include <cstdint>

#include "core/link/byte_fifo.h"
#include "core/link/frame.h"

// The receive path of the device link: received bytes wait in the LinkRxBuffer; complete
// frames are taken out into the receive frame buffer and handed, one at a time and in
// arrival order, to the frame handler (the dispatcher). Main thread only.

constexpr int LINK_RX_CAPACITY = 1024;

extern ByteFifo link_rx_buffer;                 // LinkRxBuffer
extern uint8_t link_rx_frame[FRAME_CAPACITY];   // the frame being dispatched
extern uint8_t link_tx_frame[FRAME_CAPACITY];   // where outgoing frames are built

// Receives one complete, CRC-checked frame of `length` bytes (it lies in link_rx_frame).
using LinkFrameHandler = void (*)(const uint8_t* frame, int length);

// Creates the LinkRxBuffer (empty). Called once while the user interface is built.
void link_rx_init();
// Installs the frame handler; nullptr drops frames.
void link_rx_set_handler(LinkFrameHandler handler);

// The extraction after an arrival: a strict pass until no frame is left, then, when bytes
// remain, one scan pass. Bytes still left wait for the next arrival. Returns the number
// of frames handed on.
int link_rx_process();

// One receive step of link_service: polls the transport and, only when it moved bytes,
// runs link_rx_process. Returns the number of frames handed on.
int link_receive();
