#include "link/link_service.h"

#include "link/link_rx.h"

// Receive step: frames go to the handler the dispatcher installs. The completion edges
// and the send pumps join here with the parameter queues.
void link_service() { link_receive(); }
