#pragma once

class Box;

// Radio behaviour over a set of boxes: a click on a member checks it and unchecks the
// member checked before, then calls the group's handler. The caller owns the group and
// frees it with selection_group_destroy (pages whose members die with the page never do).

struct SelectionGroup;
using SelectionHandler = void (*)(SelectionGroup* group, Box* clicked);

// The member list is copied; empty slots (nullptr) are allowed. Nothing is checked at first.
SelectionGroup* selection_group_create(Box* const* members, int count);
void selection_group_set_handler(SelectionGroup* group, SelectionHandler handler);
void selection_group_set_user_data(SelectionGroup* group, void* user_data);
void* selection_group_user_data(const SelectionGroup* group);
// Checks `member` as a click would, without calling the handler; the checked member
// again does nothing, nullptr unchecks the checked member, a box that is no member is
// ignored.
void selection_group_select(SelectionGroup* group, Box* member);
Box* selection_group_selected(const SelectionGroup* group);
// The members in the order given (a deleted one reads as nullptr); 0 for no group.
int selection_group_member_count(const SelectionGroup* group);
Box* selection_group_member(const SelectionGroup* group, int index);
// Removes the group's click handlers from its members and frees the group.
void selection_group_destroy(SelectionGroup* group);
