#pragma once

// One pass of the device link: polls the transport, dispatches received frames and
// runs the send pumps. Called by the main loop once the user interface is built.
void link_service();
