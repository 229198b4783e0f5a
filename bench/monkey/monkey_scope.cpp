// The monkey's table of write scopes: which ids an operator action may make the program
// send. It is written from the mixer's rules (records, stereo partners, hidden twins,
// link groups, DCAs, the panel keys' toggles), not from the program's own tables, so that
// a write the program should not make stands out.
#include <QWidget>

#include <cstdio>
#include <string>

#include "core/model/param_store.h"
#include "core/view/mixer_strips.h"
#include "monkey.h"
#include "ui/pages/mixing/efx.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/mixing/home_layer.h"
#include "ui/pages/mixing/input.h"
#include "ui/pages/mixing/output.h"
#include "ui/pages/settings/copy.h"
#include "ui/pages/settings/setting.h"
#include "ui/shell/page.h"
#include "ui/toolkit/box.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/selection_group.h"

namespace {

struct KindLayout {
  int kind;
  int first_id;
  int slot_count;
  int count;
  int first_strip;  // strip number of channel 0 (link groups)
};

constexpr KindLayout KINDS[] = {
    {KIND_INPUT, INPUT_FIRST, INPUT_SLOTS, INPUT_COUNT, 0},
    {KIND_OUTPUT, OUTPUT_FIRST, OUTPUT_SLOTS, OUTPUT_COUNT, STRIP_FIRST_OUTPUT},
    {KIND_EFFECT, EFFECT_FIRST, EFFECT_SLOTS, EFFECT_COUNT, STRIP_FIRST_EFFECT},
    {KIND_DCA, DCA_FIRST, DCA_SLOTS, DCA_COUNT, -1},
};

const KindLayout* layout_of(int kind) {
  for (const KindLayout& k : KINDS)
    if (k.kind == kind) return &k;
  return nullptr;
}

// Group numbers as the last full read left them: the program's link table is built then.
int g_groups_at_read[STRIP_COUNT] = {};

void add_id(IdSet& ids, long id) {
  if (id >= 0 && id <= PARAM_LAST) ids.set(static_cast<size_t>(id));
}

// The record itself, its stereo partner's and the hidden twins of inputs 8 and 9.
void add_record(IdSet& ids, int kind, int channel) {
  const KindLayout* k = layout_of(kind);
  if (!k || channel < 0 || channel >= k->count) return;
  auto add_whole = [&](int c) {
    if (c < 0 || c >= k->count) return;
    for (int slot = 0; slot < k->slot_count; ++slot) add_id(ids, k->first_id + k->slot_count * c + slot);
  };
  add_whole(channel);
  const bool left = (kind == KIND_INPUT && (channel == 8 || channel == 10 || channel == 24)) ||
                    (kind == KIND_OUTPUT && (channel == 4 || channel == 8));
  const bool right = (kind == KIND_INPUT && (channel == 9 || channel == 11 || channel == 25)) ||
                     (kind == KIND_OUTPUT && (channel == 5 || channel == 9));
  if (left) add_whole(channel + 1);
  if (right) add_whole(channel - 1);
  if (kind == KIND_INPUT && (channel == 8 || channel == 9)) {
    add_whole(10);
    add_whole(11);
  }
}

int strip_of(int kind, int channel) {
  const KindLayout* k = layout_of(kind);
  return k && k->first_strip >= 0 ? k->first_strip + channel : -1;
}

// Link-group targets: every slot of the source kind, placed by the other strip's number
// counted from the first strip of the source's kind (the members are taken to be of the
// source's kind).
void add_group(IdSet& ids, int kind, int channel, const int* groups) {
  const KindLayout* k = layout_of(kind);
  const int s = strip_of(kind, channel);
  if (!k || s < 0 || groups[s] == 0) return;
  for (int other = 0; other < STRIP_COUNT; ++other) {
    if (other == s || groups[other] != groups[s]) continue;
    const int index = other - k->first_strip;
    if (index < 0) continue;
    for (int slot = 0; slot < k->slot_count; ++slot) {
      const long id = static_cast<long>(index) * k->slot_count + k->first_id + slot;
      add_id(ids, id);
      // A target in input 8 or 9 writes its twin as well.
      if (id >= INPUT_FIRST && id < INPUT_FIRST + INPUT_SLOTS * INPUT_COUNT) {
        const int c = static_cast<int>((id - INPUT_FIRST) / INPUT_SLOTS);
        if (c == 8 || c == 9) add_id(ids, input_param(c + 2, static_cast<int>((id - INPUT_FIRST) % INPUT_SLOTS)));
      }
    }
  }
}

// DCA members from the mask: bits 0..21 inputs, 22..29 outputs 0..7, 30 and 31 the engines.
void add_dca_members(IdSet& ids, int dca) {
  const uint32_t mask = static_cast<uint32_t>(param_get(dca_param(dca, 3))) << 16 | param_get(dca_param(dca, 4));
  for (int bit = 0; bit < 32; ++bit) {
    if (!(mask >> bit & 1)) continue;
    if (bit < 22) add_record(ids, KIND_INPUT, bit);
    else if (bit < 30) add_record(ids, KIND_OUTPUT, bit - 22);
    else add_record(ids, KIND_EFFECT, bit - 30);
  }
}

void add_settings(IdSet& ids) {
  const PageId sub = settings_container() ? page_container_current_id(settings_container()) : PAGE_NONE;
  switch (sub) {
    case PAGE_SET_COPY:
      // The ticked targets of both sections.
      for (int i = 0; i < 8; ++i)
        if (const Box* t = copy_target(COPY_INPUTS, i); t && t->checked()) scope_add_strip(ids, KIND_INPUT, i);
      for (int i = 0; i < 5; ++i)
        if (const Box* t = copy_target(COPY_OUTPUTS, i); t && t->checked()) scope_add_strip(ids, KIND_OUTPUT, i);
      break;
    case PAGE_SET_SYS:
      add_id(ids, PARAM_FACTORY_RESET);
      add_id(ids, PARAM_PANEL_LOCK);
      break;
    default:
      break;
  }
}

}  // namespace

void scope_add_strip(IdSet& ids, int kind, int channel) {
  add_record(ids, kind, channel);
  if (kind == KIND_DCA) {
    add_dca_members(ids, channel);
    return;
  }
  int now[STRIP_COUNT];
  for (int s = 0; s < STRIP_COUNT; ++s) now[s] = param_get(link_group_param(s));
  add_group(ids, kind, channel, g_groups_at_read);
  add_group(ids, kind, channel, now);
}

void scope_note_read_finished() {
  for (int s = 0; s < STRIP_COUNT; ++s) g_groups_at_read[s] = param_get(link_group_param(s));
}

bool scope_strip_of(const QWidget* widget, int* kind, int* channel) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (const auto* strip = dynamic_cast<const ChannelStrip*>(w)) {
      // The fader layer's strips carry their strip code as the handler's user data; the
      // processing pages' strip is the page's own channel (their page scope).
      if (page_current_id() != PAGE_HOME_LAYER) return false;
      const auto code = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(strip->handler_user_data));
      *kind = strip_code_kind(code);
      *channel = strip_code_channel(code);
      return *kind != KIND_NONE;
    }
    for (int i = 0; i < HOME_STRIP_COUNT; ++i) {
      const HomeStrip* h = home_strip(HOME_STRIPS[i].kind, HOME_STRIPS[i].channel);
      if (h && h->box == w) {
        *kind = HOME_STRIPS[i].kind;
        *channel = HOME_STRIPS[i].channel;
        return true;
      }
    }
  }
  return false;
}

void scope_add_page(IdSet& ids) {
  switch (page_current_id()) {
    case PAGE_INPUT:
      scope_add_strip(ids, KIND_INPUT, input_channel());
      break;
    case PAGE_OUTPUT:
      scope_add_strip(ids, KIND_OUTPUT, output_bus());
      break;
    case PAGE_EFX:
      scope_add_strip(ids, KIND_EFFECT, efx_engine());
      add_id(ids, efx_engine() == 0 ? PARAM_EFFECT_NUMBER_1 : PARAM_EFFECT_NUMBER_2);
      break;
    case PAGE_PLAYER:
      for (int id = 2270; id <= PARAM_MEDIA_IN_USE; ++id) add_id(ids, id);
      break;
    case PAGE_SETTING:
      add_settings(ids);
      break;
    default:
      break;
  }
}

void scope_add_encoder(IdSet& ids, int index) {
  if (index >= 1 && index <= 5) {
    // Encoders 1..5 step the faders of buses 0, 1, 3, 2 and 4.
    static const int BUS[] = {0, 1, 3, 2, 4};
    scope_add_strip(ids, KIND_OUTPUT, BUS[index - 1]);
    return;
  }
  scope_add_page(ids);
  // Page 1 takes the step first: the selected input's pan on the fader layer.
  if (SelectionGroup* g = home_layer_pan_group()) {
    int kind = 0, channel = 0;
    if (const Box* selected = selection_group_selected(g); selected && [&] {
          for (const QWidget* w = selected; w; w = w->parentWidget())
            if (const auto* strip = dynamic_cast<const ChannelStrip*>(w)) {
              const auto code = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(strip->handler_user_data));
              kind = strip_code_kind(code);
              channel = strip_code_channel(code);
              return true;
            }
          return false;
        }())
      scope_add_strip(ids, kind, channel);
  }
}

void scope_add_key(IdSet& ids, int code) {
  if (code >= 25 && code <= 34) scope_add_strip(ids, KIND_INPUT, code == 34 ? 24 : code - 25);
  else if (code == 35 || code == 36) scope_add_strip(ids, KIND_EFFECT, code - 35);
  else if (code >= 37 && code <= 42) scope_add_strip(ids, KIND_OUTPUT, code == 37 ? 8 : code - 38);
  else if (code >= 43 && code <= 52) scope_add_strip(ids, KIND_INPUT, code == 52 ? 24 : code - 43);
  else if (code == 53 || code == 54) scope_add_strip(ids, KIND_EFFECT, code - 53);
  else if (code >= 55 && code <= 60) scope_add_strip(ids, KIND_OUTPUT, code == 55 ? 8 : code - 56);
  else if (code >= 62) scope_add_encoder(ids, 0);  // handed to page 1 and the current page
}

std::string scope_id_text(int id) {
  char text[64];
  for (const KindLayout& k : KINDS) {
    if (id >= k.first_id && id < k.first_id + k.slot_count * k.count) {
      static const char* const NAMES[] = {"", "input", "effect", "output", "dca"};
      std::snprintf(text, sizeof text, "%d (%s %d slot %d)", id, NAMES[k.kind], (id - k.first_id) / k.slot_count,
                    (id - k.first_id) % k.slot_count);
      return text;
    }
  }
  std::snprintf(text, sizeof text, "%d", id);
  return text;
}
