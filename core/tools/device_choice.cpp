#include "core/tools/device_choice.h"

#include "core/link/transport.h"

bool device_chosen() {
  switch (link_transport()) {
    case TRANSPORT_UDP:
      return device_address.load(std::memory_order_relaxed) != 0;
    case TRANSPORT_TCP:
    case TRANSPORT_SERIAL:
      return true;
    case TRANSPORT_NONE:
    case TRANSPORT_DISABLED:
      break;
  }
  return false;
}
