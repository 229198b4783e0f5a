// Page containers, pagers, selection groups and the style helpers.
#include <QFontMetrics>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_screen.h"
#include "ui/shell/page.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/widgets/pager.h"
#include "ui/widgets/selection_group.h"

namespace {

std::vector<std::string> g_log;
Box* g_objects[PAGE_COUNT] = {};

std::string hidden_mark(const Box* b) { return b && b->isHidden() ? "h" : "v"; }

// Each handler notes what it saw, including which page objects were hidden then.
std::string others() {
  std::string s;
  for (int i = 0; i < 3; ++i) s += g_objects[i] ? hidden_mark(g_objects[i]) : "-";
  return s;
}

void rec_create(Box* page, PageId id) {
  g_objects[id] = page;
  g_log.push_back("create " + std::to_string(id) + " " + others());
}
void rec_leave(Box* page) { g_log.push_back("leave " + std::to_string(page == g_objects[1]) + " " + others()); }
void rec_enter(Box* page) { g_log.push_back("enter " + std::to_string(page == g_objects[1]) + " " + others()); }
int32_t rec_activate(Box* page, int32_t arg) {
  g_log.push_back("activate " + std::to_string(page == g_objects[1]) + " " + std::to_string(arg));
  return 100 + arg;
}
void rec_close() { g_log.push_back("close"); }

const PageDescriptor PAGE_A = {0, "a", rec_create, rec_leave, rec_enter, rec_activate, nullptr, nullptr,
                               nullptr, nullptr, nullptr};
const PageDescriptor PAGE_B = {1, "b", rec_create, rec_leave, rec_enter, rec_activate, nullptr, nullptr,
                               nullptr, nullptr, nullptr};
// Registered without a create handler: cannot be shown.
const PageDescriptor PAGE_NO_CREATE = {2, "c", nullptr, rec_leave, rec_enter, rec_activate, nullptr, nullptr,
                                       nullptr, nullptr, nullptr};

class PageTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    page_registry_clear();
    for (Box*& b : g_objects) b = nullptr;
    g_log.clear();
    page_text_entry_close = rec_close;
  }
  void TearDown() override {
    page_text_entry_close = nullptr;
    page_registry_clear();
    ScreenTest::TearDown();
  }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(g_log);
    return out;
  }
};

using Log = std::vector<std::string>;

TEST_F(PageTest, ContainerCallsItsHandlersInOrder) {
  page_register(&PAGE_A);
  page_register(&PAGE_B);
  page_register(&PAGE_NO_CREATE);
  const PageId ids[] = {0, 1, 2, 3};
  Box* c = page_container_create(screen, ids, 4);
  layout();
  Box* obj = reinterpret_cast<Box*>(1);
  EXPECT_EQ(page_container_current_id(c), PAGE_NONE);
  EXPECT_EQ(page_container_current(c, &obj), nullptr);
  EXPECT_EQ(obj, nullptr);

  // First open: created (visible at once), entered, activated; nothing to leave.
  EXPECT_EQ(page_container_open(c, 0, 5), 105);
  EXPECT_EQ(take(), (Log{"close", "create 0 v--", "enter 0 v--", "activate 0 5"}));
  // The page already shown: only activated, but a text entry is closed all the same.
  EXPECT_EQ(page_container_open(c, 0, 6), 106);
  EXPECT_EQ(take(), (Log{"close", "activate 0 6"}));
  // Switching: create the new page, leave the old one while still visible, hide it,
  // show the new one, enter, activate.
  EXPECT_EQ(page_container_open(c, 1, 7), 107);
  EXPECT_EQ(take(), (Log{"close", "create 1 vv-", "leave 0 vv-", "enter 1 hv-", "activate 1 7"}));
  EXPECT_EQ(page_container_current_id(c), 1);
  EXPECT_EQ(page_container_current(c, &obj), &PAGE_B);
  EXPECT_EQ(obj, g_objects[1]);
  // Back again: created once only, its object kept.
  EXPECT_EQ(page_container_open(c, 0, 8), 108);
  EXPECT_EQ(take(), (Log{"close", "leave 1 hv-", "enter 0 vh-", "activate 0 8"}));
  EXPECT_EQ(page_container_page(c, 0), g_objects[0]);
  EXPECT_EQ(page_container_page(c, 1), g_objects[1]);
  EXPECT_EQ(obj_child_count(c), 2);
  // A page object fills its container.
  layout();
  EXPECT_EQ(obj_geometry(g_objects[0]), QRect(0, 0, 1280, 800));

  // Not listed (5), listed but without create (2), listed but unregistered (3), out of
  // range: nothing happens, not even the text entry closing.
  for (PageId id : {5, 2, 3, -1, 28, 40}) {
    EXPECT_EQ(page_container_open(c, id, 1), 0) << id;
    EXPECT_TRUE(take().empty()) << id;
    EXPECT_EQ(page_container_current_id(c), 0) << id;
  }
  EXPECT_FALSE(g_objects[0]->isHidden());
}

TEST_F(PageTest, MainPagesFollowTheRegistry) {
  const PageId ids[] = {0, 1};
  // Without a main container nothing opens.
  main_pages_set(nullptr);
  EXPECT_EQ(page_open(0, 0), 0);
  EXPECT_EQ(page_current_id(), PAGE_NONE);

  Box* c = page_container_create(screen, ids, 2);
  main_pages_set(c);
  EXPECT_EQ(page_current_id(), PAGE_NONE);
  EXPECT_EQ(page_open(0, 1), 0);  // nothing registered yet
  EXPECT_EQ(obj_child_count(c), 0);
  page_register(&PAGE_A);
  EXPECT_EQ(page_open(0, 1), 101);
  Box* obj = nullptr;
  EXPECT_EQ(page_current(&obj), &PAGE_A);
  EXPECT_EQ(obj, g_objects[0]);
  EXPECT_EQ(page_current_id(), 0);
  // A descriptor with an id outside the registry is not stored.
  const PageDescriptor stray = {28, "stray", rec_create, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr};
  page_register(&stray);
  for (const PageDescriptor* d : page_registry) EXPECT_NE(d, &stray);
  // The container's state goes with it.
  delete c;
  EXPECT_EQ(main_pages(), nullptr);
  EXPECT_EQ(page_current_id(), PAGE_NONE);
}

// ---- pager ----

TEST_F(PageTest, PagerShowsOneLayer) {
  Box* pager = pager_create(screen);
  obj_set_size(pager, 400, 300);
  Box* layers[3];
  for (Box*& l : layers) {
    l = new Box(screen);
    l->set_bg_opa(OPA_COVER);
    l->set_border_width(3);
    l->set_radius(9);
  }
  obj_set_hidden(layers[2], true);
  EXPECT_EQ(pager_visible_index(pager), -1);
  EXPECT_EQ(pager_visible(pager), nullptr);
  EXPECT_EQ(pager_add(pager, layers[0]), 0);
  EXPECT_EQ(pager_add(pager, layers[1]), 1);
  EXPECT_EQ(pager_add(pager, layers[2]), 2);
  layout();
  for (Box* l : layers) {
    EXPECT_EQ(l->parentWidget(), pager);
    if (!l->isHidden()) {
      EXPECT_EQ(obj_geometry(l), QRect(0, 0, 400, 300));
    }
    EXPECT_EQ(l->style_prop(STYLE_BG_OPA), 0);
    EXPECT_EQ(l->style_prop(STYLE_BORDER_WIDTH), 0);
    EXPECT_EQ(l->style_prop(STYLE_RADIUS), 0);
  }
  // Later layers keep the visibility they came with.
  EXPECT_FALSE(layers[0]->isHidden());
  EXPECT_FALSE(layers[1]->isHidden());
  EXPECT_TRUE(layers[2]->isHidden());
  pager_show_index(pager, 2);
  EXPECT_EQ(pager_visible(pager), layers[2]);
  layout();
  EXPECT_EQ(obj_geometry(layers[2]), QRect(0, 0, 400, 300));
  EXPECT_TRUE(layers[0]->isHidden() && layers[1]->isHidden());
  pager_show_index(pager, 3);  // beyond the count
  EXPECT_EQ(pager_visible_index(pager), 2);
  pager_show(pager, layers[1]);
  EXPECT_EQ(pager_visible_index(pager), 1);
  obj_set_hidden(layers[1], true);
  EXPECT_EQ(pager_visible_index(pager), -1);
  // A layer deleted on its own no longer counts.
  delete layers[0];
  pager_show_index(pager, 0);
  EXPECT_EQ(pager_visible_index(pager), -1);
  EXPECT_EQ(pager_count(pager), 3);
}

// ---- selection group ----

struct GroupCall {
  SelectionGroup* group;
  Box* clicked;
};
std::vector<GroupCall> g_group_calls;
void on_group(SelectionGroup* group, Box* clicked) { g_group_calls.push_back({group, clicked}); }

TEST_F(PageTest, SelectionGroupChecksOneMember) {
  Box* members[4];
  for (int i = 0; i < 4; ++i) {
    members[i] = new Box(screen);
    obj_set_size(members[i], 100, 60);
    obj_set_pos(members[i], 20 + 120 * i, 20);
  }
  // Member 1 toggles itself on release as well: the group keeps it checked.
  members[1]->add_flag(FLAG_CHECKABLE);
  Box* outsider = members[3];
  Box* list[] = {members[0], nullptr, members[1], members[2]};
  SelectionGroup* g = selection_group_create(list, 4);
  selection_group_set_handler(g, on_group);
  int user = 7;
  selection_group_set_user_data(g, &user);
  EXPECT_EQ(selection_group_user_data(g), &user);
  layout();
  g_group_calls.clear();
  EXPECT_EQ(selection_group_selected(g), nullptr);

  click(centre(members[0]));
  EXPECT_TRUE(members[0]->checked());
  EXPECT_EQ(selection_group_selected(g), members[0]);
  ASSERT_EQ(g_group_calls.size(), 1u);
  EXPECT_EQ(g_group_calls[0].group, g);
  EXPECT_EQ(g_group_calls[0].clicked, members[0]);

  click(centre(members[1]));
  EXPECT_FALSE(members[0]->checked());
  EXPECT_TRUE(members[1]->checked());
  // Clicking the checked member again keeps it checked and calls the handler again.
  click(centre(members[1]));
  EXPECT_TRUE(members[1]->checked());
  EXPECT_EQ(selection_group_selected(g), members[1]);
  ASSERT_EQ(g_group_calls.size(), 3u);
  EXPECT_EQ(g_group_calls[2].clicked, members[1]);

  // Selecting from the program: no handler call.
  selection_group_select(g, members[2]);
  EXPECT_TRUE(members[2]->checked());
  EXPECT_FALSE(members[1]->checked());
  selection_group_select(g, members[2]);
  EXPECT_TRUE(members[2]->checked());
  selection_group_select(g, outsider);  // not a member
  EXPECT_FALSE(outsider->checked());
  EXPECT_EQ(selection_group_selected(g), members[2]);
  selection_group_select(g, nullptr);
  EXPECT_FALSE(members[2]->checked());
  EXPECT_EQ(selection_group_selected(g), nullptr);
  EXPECT_EQ(g_group_calls.size(), 3u);
  // A box outside the group is no part of it when clicked.
  click(centre(outsider));
  EXPECT_EQ(selection_group_selected(g), nullptr);
  EXPECT_EQ(g_group_calls.size(), 3u);

  // Destroyed: the members' clicks no longer reach it.
  selection_group_destroy(g);
  click(centre(members[0]));
  EXPECT_FALSE(members[0]->checked());
  EXPECT_EQ(g_group_calls.size(), 3u);
}

// ---- style helpers ----

TEST_F(PageTest, BoxStyleAndFlexStyle) {
  Box* row = new Box(screen);
  obj_set_size(row, 600, 100);
  flex_style(row, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 10);
  row->set_pad_all(0);
  Box* fixed = new Box(row);
  box_style(fixed, 100, pct(50), 6, OPA_COVER, 0x4208, 4, 2);
  Box* grow1 = new Box(row);
  box_style(grow1, -1, 40, -1, OPA_50, 0x630C, -1, 0);
  Box* grow2 = new Box(row);
  box_style(grow2, -2, 40, -1, OPA_50, 0x630C, -1, 0);
  layout();
  EXPECT_EQ(obj_geometry(fixed), QRect(0, 25, 100, 50));
  // 600 - 100 - 2 gaps of 10 = 480 shared 1 : 2.
  EXPECT_EQ(obj_geometry(grow1), QRect(110, 30, 160, 40));
  EXPECT_EQ(obj_geometry(grow2), QRect(280, 30, 320, 40));
  EXPECT_EQ(fixed->pad_left(), 6);
  EXPECT_EQ(fixed->pad_bottom(), 6);
  EXPECT_EQ(fixed->style_prop(STYLE_RADIUS), 4);
  EXPECT_EQ(fixed->border_width(), 2);
  EXPECT_EQ(fixed->style_prop(STYLE_BG_COLOR), 0x4208);
  EXPECT_EQ(fixed->style_prop(STYLE_BG_OPA), OPA_COVER);

  // Negative padding and radius leave what was set; a negative gap leaves the gaps.
  grow1->set_pad_all(3);
  grow1->set_radius(7);
  box_style(grow1, -1, 40, -5, OPA_COVER, 0x1234, -1, 1);
  EXPECT_EQ(grow1->pad_top(), 3);
  EXPECT_EQ(grow1->style_prop(STYLE_RADIUS), 7);
  EXPECT_EQ(grow1->style_prop(STYLE_BG_COLOR), 0x1234);
  EXPECT_EQ(grow1->border_width(), 1);
  flex_style(row, FLEX_FLOW_COLUMN, FLEX_ALIGN_END, FLEX_ALIGN_START, FLEX_ALIGN_START, -1);
  EXPECT_EQ(row->style_prop(STYLE_PAD_COLUMN), 10);
  EXPECT_EQ(row->style_prop(STYLE_PAD_ROW), 10);
}

TEST_F(PageTest, LabelCentredVertically) {
  const int line = QFontMetrics(*font_20).height();
  struct Case {
    const char* text;
    int lines;
    int border;
  };
  const Case cases[] = {
      {"Mute", 1, 0}, {"Aux\n1", 2, 0}, {"Aux\r\n1", 2, 0}, {"A\rB\nC", 3, 0}, {"Mute", 1, 2}, {"A\r", 2, 0},
  };
  for (const Case& c : cases) {
    Label* l = new Label(screen, c.text);
    l->set_text_font(*font_20);
    obj_set_size(l, 120, 90);
    l->set_border_width(c.border);
    label_center_vertically(l);
    layout();
    screen->grab();  // drawing sets the offset
    EXPECT_EQ(l->text_ofs_y(), (90 - c.lines * line - 2 * c.border) / 2) << c.text;
    EXPECT_EQ(l->style_prop(STYLE_TEXT_ALIGN), TEXT_ALIGN_CENTER);
    // The offset follows a later size.
    obj_set_height(l, 120);
    layout();
    screen->grab();
    EXPECT_EQ(l->text_ofs_y(), (120 - c.lines * line - 2 * c.border) / 2) << c.text;
    delete l;
  }
}

}  // namespace
