/*
 * Keeps a list of layers inside a transparent box and switches between them by hiding all but one.
 * The list lives in a heap record held as the pager's user data, which the other functions reach
 * through pager_state. Entries are never erased, so an index stays valid after another layer is
 * deleted.
 */
#include "ui/widgets/pager.h"

#include <QPointer>
#include <vector>

#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"

namespace {

struct PagerState {
  std::vector<QPointer<Box>> layers;  // a deleted layer reads as nullptr and is skipped
};

void pager_deleted(Event* e) { delete static_cast<PagerState*>(e->user_data); }

PagerState* pager_state(Box* pager) { return pager ? static_cast<PagerState*>(pager->user_data()) : nullptr; }

}  // namespace

Box* pager_create(QWidget* parent) {
  Box* pager = new Box(parent);
  pager->set_pad_all(0);
  pager->set_border_opa(0);
  pager->set_border_width(0);
  pager->set_bg_opa(OPA_TRANSP);
  pager->set_radius(0);
  pager->clear_flag(FLAG_SCROLLABLE);
  PagerState* state = new PagerState;
  // pager_state casts this pointer unchecked, so a pager's user data must not be replaced by its
  // owner.
  pager->set_user_data(state);
  pager->add_event_cb(pager_deleted, EVENT_DELETE, state);
  return pager;
}

int pager_add(Box* pager, Box* layer) {
  PagerState* state = pager_state(pager);
  if (!state || !layer) return -1;
  // Read before the push, after which the list is never empty.
  const bool first = state->layers.empty();
  state->layers.push_back(layer);
  if (layer->parentWidget() != pager) {
    const bool hidden = layer->isHidden();
    layer->setParent(pager);
    // A reparented widget starts hidden in Qt; it keeps the visibility it had.
    if (!hidden) layer->show();
  }
  layer->set_border_width(0);
  layer->set_bg_opa(OPA_TRANSP);
  layer->set_radius(0);
  obj_set_size(layer, pct(100), pct(100));
  if (first) obj_set_hidden(layer, false);
  obj_layout_changed(layer);
  return static_cast<int>(state->layers.size()) - 1;
}

void pager_show(Box* pager, Box* layer) {
  PagerState* state = pager_state(pager);
  if (!state) return;
  for (const QPointer<Box>& l : state->layers)
    if (l && l != layer) obj_set_hidden(l, true);
  // A null layer leaves all the layers hidden.
  if (layer) obj_set_hidden(layer, false);
}

void pager_show_index(Box* pager, int index) {
  PagerState* state = pager_state(pager);
  if (!state || index < 0 || index >= static_cast<int>(state->layers.size())) return;
  pager_show(pager, state->layers[index]);
}

Box* pager_visible(Box* pager) {
  const int i = pager_visible_index(pager);
  return i < 0 ? nullptr : pager_state(pager)->layers[i].data();
}

int pager_visible_index(Box* pager) {
  PagerState* state = pager_state(pager);
  if (!state) return -1;
  // isHidden() reads the layer's own state, so the answer holds even while the pager itself is not
  // on screen.
  for (size_t i = 0; i < state->layers.size(); ++i)
    if (state->layers[i] && !state->layers[i]->isHidden()) return static_cast<int>(i);
  return -1;
}

int pager_count(Box* pager) {
  PagerState* state = pager_state(pager);
  // Deleted layers still count: after adding three and deleting one, the result stays 3.
  return state ? static_cast<int>(state->layers.size()) : 0;
}
