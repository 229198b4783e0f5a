/*
 * Copies one strip onto another as linked parameter writes, then decides from the write queue how
 * the copy ended. Starting a copy records the drop counter, and copy_check compares it on later
 * calls until it clears copy_in_progress.
 */
#include "core/tools/channel_copy.h"

#include "core/base/ui_handlers.h"
#include "core/link/link_watchdog.h"
#include "core/model/history.h"
#include "core/model/param_descriptor.h"
#include "core/model/param_ids.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/value_convert.h"
#include "core/tools/device_choice.h"

bool copy_in_progress = false;
bool copy_failed = false;

namespace {

uint32_t g_drops_at_start = 0;

void begin() {
  // A copy started while another still runs keeps the older count, so a write dropped from the
  // first one still fails the combined copy.
  if (!copy_in_progress) g_drops_at_start = write_drops;
  copy_in_progress = true;
  copy_failed = false;
  history_name("复制");
}

constexpr int FADER_TYPE = 14;
constexpr int STEREO_SLOT = 13;

bool stereo_left_bus(int bus) { return bus == 4 || bus == 8; }

void copy_slot(ParamId to, ParamId from) {
  const uint16_t value = param_get(from);
  param_set_linked(to, value);
  if (param_type(to) == FADER_TYPE && ui_handlers.top_bar_show_fader)
    ui_handlers.top_bar_show_fader(param_kind(to), param_channel(to), value_to_display(FADER_TYPE, value));
}

}  // namespace

void copy_input(int target, int source) {
  if (target == source) return;
  begin();
  for (int slot = 0; slot < INPUT_SLOTS; ++slot) copy_slot(input_param(target, slot), input_param(source, slot));
}

void copy_output(int target, int source) {
  if (target == source) return;
  begin();
  const bool skip_stereo = stereo_left_bus(target) || stereo_left_bus(source);
  for (int slot = 0; slot < OUTPUT_SLOTS; ++slot) {
    // Copying bus 2 to bus 4 leaves slot 13 of bus 4 as it was, while bus 2 to bus 3 copies it
    // too.
    if (slot == STEREO_SLOT && skip_stereo) continue;
    copy_slot(output_param(target, slot), output_param(source, slot));
  }
}

void copy_check() {
  if (!copy_in_progress) return;
  const bool drained = !write_queue.not_empty;
  if (!device_chosen()) {
    if (drained) copy_in_progress = false;
    return;
  }
  // Tested before the drained case, because a queue that emptied after dropping writes would
  // otherwise pass for a finished copy.
  if (write_drops != g_drops_at_start || (write_parking_holds() && !link_watchdog_online())) {
    copy_in_progress = false;
    copy_failed = true;
  } else if (drained && !write_parking_holds()) {
    copy_in_progress = false;
  }
}

void copy_writes_drained() { copy_check(); }
