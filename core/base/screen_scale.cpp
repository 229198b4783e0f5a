#include "core/base/screen_scale.h"

double screen_scale_pick(int available_width, int available_height, int client_width, int client_height) {
  static constexpr double STEPS[] = {2.0, 1.75, 1.5, 1.25};
  for (double s : STEPS)
    if (client_width * s + SCALE_FRAME_WIDTH <= available_width && client_height * s + SCALE_FRAME_HEIGHT <= available_height)
      return s;
  return 1.0;
}
