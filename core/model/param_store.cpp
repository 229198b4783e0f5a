/*
 * Holds the raw value of every parameter and carries a change of one control to the other ids that
 * must follow it. param_apply and param_set_linked store the id and its partner, then spread the
 * value to link-group and DCA members. These stores go through param_set, which records history
 * and queues the write. The spreading steps call param_set and not the linked variants, so a
 * change goes one level deep and cannot loop. param_store_load bypasses all of this.
 */
#include "core/model/param_store.h"

#include <cstring>

#include "core/base/app_state.h"
#include "core/base/ui_handlers.h"
#include "core/model/history.h"
#include "core/model/link_groups.h"
#include "core/model/param_descriptor.h"
#include "core/model/param_queue.h"
#include "core/model/strips.h"
#include "core/model/value_convert.h"

uint16_t param_store[PARAM_COUNT] = {};
bool applying_remote = false;
bool dump_complete = false;
int recall_pending = 0;
int save_pending = 0;
bool panel_locked = false;
void (*param_indicator_hook)() = nullptr;

// An id out of range reads as 0, which a caller cannot tell from a stored 0.
uint16_t param_get(ParamId id) { return id <= PARAM_LAST ? param_store[id] : 0; }

// values must hold PARAM_COUNT entries, since the size copied is that of the whole store.
void param_store_load(const uint16_t* values) { std::memcpy(param_store, values, sizeof param_store); }

void param_indicator_update(ParamId id) {
  const int kind = param_kind(id);
  if (local_device && param_indicator_hook && kind >= KIND_INPUT && kind <= KIND_OUTPUT) param_indicator_hook();
}

namespace {

void store_and_queue(ParamId id, uint16_t value) {
  // Needs the old value, so it must run before param_write overwrites it.
  history_record(id, param_store[id], value);
  param_write(id, value);
}

// First id and slot count of a strip kind.
struct KindRange {
  int first;
  int slots;
  int first_strip;
};
// Returns false and leaves range unset for DCAs and ids outside the strips, so test the result
// before using it.
bool kind_range(int kind, KindRange* range) {
  switch (kind) {
    case KIND_INPUT: *range = {INPUT_FIRST, INPUT_SLOTS, 0}; return true;
    case KIND_OUTPUT: *range = {OUTPUT_FIRST, OUTPUT_SLOTS, STRIP_FIRST_OUTPUT}; return true;
    case KIND_EFFECT: *range = {EFFECT_FIRST, EFFECT_SLOTS, STRIP_FIRST_EFFECT}; return true;
    default: return false;
  }
}

void propagate_link_group(ParamId id, uint16_t value) {
  const int kind = param_kind(id);
  KindRange range;
  if (!kind_range(kind, &range)) return;
  const int slot = param_slot(id);
  int others[32];
  const int count = link_group_others(strip_number(kind, param_channel(id)), others, 32);
  // For output slot 0, strip 28 becomes (28 - 26) * 48 + 1572 + 0 = 1668, the fader of output 2.
  for (int i = 0; i < count; ++i) {
    // Members are taken to be strips of the same kind as the source.
    const ParamId target = static_cast<ParamId>((others[i] - range.first_strip) * range.slots + range.first + slot);
    param_set(target, value);
    param_notify(target);
  }
}

// Member slot that a DCA slot (0 fader, 1 on, 2 monitor) drives, per member kind.
int dca_member_slot(int dca_slot, int member_kind) {
  // dca_slot indexes the table unchecked; propagate_dca lets only 0..2 through.
  static const int slots[3][3] = {
      // input, output, effect
      {8, 0, 0},
      {6, 2, 1},
      {19, 12, 12},
  };
  const int column = member_kind == KIND_INPUT ? 0 : member_kind == KIND_OUTPUT ? 1 : 2;
  return slots[dca_slot][column];
}

void propagate_dca(ParamId id, uint16_t value) {
  if (param_kind(id) != KIND_DCA) return;
  const int slot = param_slot(id);
  // Slots 3 and 4 hold the member mask, which is not a value for the members.
  if (slot > 2) return;
  DcaMember members[32];
  const int count = dca_members(param_channel(id), members, 32);
  for (int i = 0; i < count; ++i) {
    const int member_slot = dca_member_slot(slot, members[i].kind);
    ParamId target;
    switch (members[i].kind) {
      case KIND_INPUT: target = input_param(members[i].index, member_slot); break;
      case KIND_OUTPUT: target = output_param(members[i].index, member_slot); break;
      default: target = effect_param(members[i].index, member_slot); break;
    }
    // Members take the DCA's raw value unchanged, so level differences between them are not kept.
    param_set(target, value);
    const ParamId partner = param_partner(target);
    if (partner != PARAM_NONE) param_set(partner, value);
    param_notify(target);
  }
}

// Steps 1..3 of a linked store: the value, its partner, and on a stereo pair the
// crossed monitor sends cleared.
void set_with_partner(ParamId id, uint16_t value) {
  param_set(id, value);
  const ParamId partner = param_partner(id);
  if (partner != PARAM_NONE) param_set(partner, value);

  const int kind = param_kind(id);
  const int channel = param_channel(id);
  const int slot = param_slot(id);
  if (!strip_is_stereo_left(kind, channel)) return;
  ParamId right = PARAM_NONE;
  if (kind == KIND_INPUT && slot == 19) right = input_param(channel, 20);
  if (kind == KIND_OUTPUT && slot == 12) right = output_param(channel, 13);
  if (right == PARAM_NONE) return;
  // If input channels 0 and 1 are a stereo pair, setting slot 19 of channel 0 to 600 leaves 600
  // there and in slot 20 of channel 1, while slot 20 of channel 0 and slot 19 of channel 1 become
  // 0.
  param_set(right, 0);
  const ParamId right_partner = param_partner(right);
  if (right_partner != PARAM_NONE) param_set(right_partner, 0);
}

void propagate_rest(ParamId id, uint16_t value) {
  // While device values are being stored, link groups are skipped but DCA members are still
  // driven.
  if (!applying_remote) propagate_link_group(id, value);
  propagate_dca(id, value);
}

}  // namespace

void param_set(ParamId id, uint16_t value) {
  if (id > PARAM_LAST) return;
  store_and_queue(id, value);
  if (param_kind(id) != KIND_INPUT) return;
  const int channel = param_channel(id);
  // 644 and 702 are slot 0 of channels 10 and 11: a store to channel 8, slot 8 (id 536) also
  // writes id 652.
  if (channel == 8 || channel == 9) {
    const ParamId twin = static_cast<ParamId>((channel == 8 ? 644 : 702) + param_slot(id));
    store_and_queue(twin, value);
  }
}

void param_write(ParamId id, uint16_t value) {
  if (id > PARAM_LAST) return;
  param_store[id] = value;
  param_indicator_update(id);
  write_queue_add(id);
}

ParamId param_partner(ParamId id) {
  if (id > PARAM_LAST) return PARAM_NONE;
  const int kind = param_kind(id);
  const int channel = param_channel(id);
  const int slot = param_slot(id);
  if (kind == KIND_INPUT) {
    if (strip_is_stereo_left(kind, channel)) {
      if (slot == 17) return PARAM_NONE;
      // The monitor sends cross over: the left strip's left send pairs with the right strip's
      // right send.
      if (slot == 19) return input_param(channel + 1, 20);
      if (slot == 20) return input_param(channel + 1, 19);
      return input_param(channel + 1, slot);
    }
    // One-way on a strip that is not a stereo left: 19 carries over to 20, but a change of 20
    // leaves 19 alone.
    return slot == 19 ? input_param(channel, 20) : PARAM_NONE;
  }
  if (kind == KIND_OUTPUT) {
    if (strip_is_stereo_left(kind, channel)) {
      if (slot == 12) return output_param(channel + 1, 13);
      if (slot == 13) return output_param(channel + 1, 12);
      return output_param(channel + 1, slot);
    }
    return slot == 12 ? output_param(channel, 13) : PARAM_NONE;
  }
  if (kind == KIND_EFFECT) return slot == 12 ? effect_param(channel, 13) : PARAM_NONE;
  return PARAM_NONE;
}

void param_set_linked(ParamId id, uint16_t value) {
  if (id > PARAM_LAST) return;
  set_with_partner(id, value);
  propagate_rest(id, value);
}

void param_apply(ParamId id, uint16_t value) {
  if (id > PARAM_LAST) return;
  set_with_partner(id, value);
  // Must follow the store, because param_notify reads the value from param_store; the linked
  // members are notified after it.
  param_notify(id);
  propagate_rest(id, value);
}

void param_notify(ParamId id) {
  if (id > PARAM_LAST) return;
  const uint16_t value = param_store[id];
  if (ui_handlers.param_changed) ui_handlers.param_changed(id, value, 0);
  if (param_type(id) == 14 && ui_handlers.top_bar_show_fader)
    ui_handlers.top_bar_show_fader(param_kind(id), param_channel(id), value_to_display(14, value));
}
