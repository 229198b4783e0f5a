/*
 * Keeps at most one box of a group checked. Creation registers one click callback per non-null
 * member, with the group as its user data. A click and a programmatic selection both go through
 * the same check step, but only the click goes on to run the handler.
 */
#include "ui/widgets/selection_group.h"

#include <QPointer>
#include <vector>

#include "ui/toolkit/box.h"

struct SelectionGroup {
  std::vector<QPointer<Box>> members;  // a member deleted on its own reads as nullptr
  QPointer<Box> checked;
  SelectionHandler handler = nullptr;
  void* user_data = nullptr;
};

namespace {

// Unchecking comes before checking so that a repeated member ends up checked: with old == member
// it goes off, then on. nullptr leaves nothing checked.
void check(SelectionGroup* group, Box* member) {
  if (Box* old = group->checked) old->set_checked(false);
  group->checked = member;
  if (member) member->set_checked(true);
}

void on_member_clicked(Event* e) {
  SelectionGroup* group = static_cast<SelectionGroup*>(e->user_data);
  Box* clicked = e->current_target;
  // The checked member clicked again stays checked (a checkable box has just toggled
  // itself off on the release) and the handler runs again.
  check(group, clicked);
  // Runs after the switch, so selection_group_selected already returns the clicked box inside the
  // handler.
  if (group->handler) group->handler(group, clicked);
}

bool is_member(const SelectionGroup* group, const Box* b) {
  for (const QPointer<Box>& m : group->members)
    if (m && m == b) return true;
  return false;
}

}  // namespace

SelectionGroup* selection_group_create(Box* const* members, int count) {
  SelectionGroup* group = new SelectionGroup;
  for (int i = 0; i < count; ++i) {
    // A null array still yields `count` empty slots: count 3 gives three nullptr members.
    Box* m = members ? members[i] : nullptr;
    group->members.push_back(m);
    if (m) m->add_event_cb(on_member_clicked, EVENT_CLICKED, group);
  }
  return group;
}

void selection_group_set_handler(SelectionGroup* group, SelectionHandler handler) {
  if (group) group->handler = handler;
}

void selection_group_set_user_data(SelectionGroup* group, void* user_data) {
  if (group) group->user_data = user_data;
}

void* selection_group_user_data(const SelectionGroup* group) { return group ? group->user_data : nullptr; }

void selection_group_select(SelectionGroup* group, Box* member) {
  if (!group || member == group->checked) return;
  if (member && !is_member(group, member)) return;
  check(group, member);
}

Box* selection_group_selected(const SelectionGroup* group) { return group ? group->checked.data() : nullptr; }

int selection_group_member_count(const SelectionGroup* group) {
  return group ? static_cast<int>(group->members.size()) : 0;
}

Box* selection_group_member(const SelectionGroup* group, int index) {
  // A null group counts 0 members, so the range test fails before `group` is dereferenced.
  return index >= 0 && index < selection_group_member_count(group) ? group->members[index].data() : nullptr;
}

void selection_group_destroy(SelectionGroup* group) {
  if (!group) return;
  // The callbacks hold the raw group pointer, so they must go before the delete; surviving members
  // could otherwise call into freed memory.
  for (const QPointer<Box>& m : group->members)
    if (m) m->remove_event_cb_with_user_data(on_member_clicked, group);
  delete group;
}
