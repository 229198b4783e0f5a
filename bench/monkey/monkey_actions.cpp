// The operator's actions, weighted. Each names itself, sets the scope of what it may make
// the program write, acts through real input (pointer, wheel, keyboard, the stand-in's
// panel frames), and gives the program a few loop passes.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "monkey.h"
#include "monkey_actions.h"
#include "support/program_session.h"
#include "ui/pages/mixing/efx.h"
#include "ui/pages/mixing/input.h"
#include "ui/pages/mixing/output.h"
#include "ui/pages/settings/copy.h"
#include "ui/pages/settings/modes.h"
#include "ui/pages/settings/security.h"
#include "ui/pages/settings/system.h"
#include "ui/toolkit/dropdown.h"
#include "ui/pages/settings/setting.h"
#include "ui/shell/device_list.h"
#include "ui/shell/headphone_popup.h"
#include "ui/shell/page.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/text_box.h"
#include "ui/toolkit/window.h"
#include "ui/widgets/text_entry.h"

namespace {

// ---- finding what can be pressed ----

void collect_pressables(QWidget* w, std::vector<QWidget*>& out) {
  for (QObject* o : w->children()) {
    if (!o->isWidgetType()) continue;
    auto* c = static_cast<QWidget*>(o);
    if (c->isWindow() || c->isHidden() || obj_is_internal(c)) continue;
    if (const Box* b = box_cast(c)) {
      if (b->accepts_input() && c->width() > 2 && c->height() > 2) out.push_back(c);
    } else if (qobject_cast<QLineEdit*>(c) == nullptr && c->focusPolicy() != Qt::NoFocus) {
      out.push_back(c);
    }
    collect_pressables(c, out);
  }
}

bool is_inside(const QWidget* w, const QWidget* ancestor) {
  for (; w; w = w->parentWidget())
    if (w == ancestor) return true;
  return false;
}

// A point of `w` where a press reaches it (nothing lies above it there).
bool reachable_point(Monkey& m, QWidget* w, QPoint* at) {
  const QRect r = obj_coords(w);
  for (int tries = 0; tries < 6; ++tries) {
    const QPoint p = tries == 0 ? r.center()
                                : QPoint(r.left() + r.width() / 5 + m.between(0, r.width() * 3 / 5),
                                         r.top() + r.height() / 5 + m.between(0, r.height() * 3 / 5));
    if (!QRect(0, 0, 1280, 800).contains(p)) continue;
    QWidget* hit = obj_hit_test(window_main(), window_main()->mapToGlobal(p), nullptr);
    if (hit && is_inside(hit, w)) {
      *at = p;
      return true;
    }
  }
  return false;
}

// A random pressable object of the screen and a point on it; false when none is reachable.
bool pick_target(Monkey& m, QWidget** target, QPoint* at) {
  obj_update_layout(window_main());
  std::vector<QWidget*> all;
  collect_pressables(window_main(), all);
  for (int tries = 0; tries < 8 && !all.empty(); ++tries) {
    const size_t i = static_cast<size_t>(m.between(0, static_cast<int>(all.size()) - 1));
    if (reachable_point(m, all[i], at)) {
      *target = all[i];
      return true;
    }
    all.erase(all.begin() + static_cast<long>(i));
  }
  return false;
}

std::string describe(const QWidget* w) {
  std::string text = w->metaObject()->className();
  if (const Box* b = box_cast(w); b && !b->text().isEmpty()) text += " \"" + b->text().left(24).toStdString() + "\"";
  const QRect r = obj_coords(w);
  char at[48];
  std::snprintf(at, sizeof at, " at %d,%d %dx%d", r.x(), r.y(), r.width(), r.height());
  return text + at;
}

// The scope of touching `w`: the page's own, the strip it belongs to, the headphone level
// while its popup shows.
IdSet touch_scope(const QWidget* w) {
  IdSet ids;
  scope_add_page(ids);
  int kind = 0, channel = 0;
  if (w && scope_strip_of(w, &kind, &channel)) scope_add_strip(ids, kind, channel);
  if (headphone_popup_visible()) ids.set(PARAM_HEADPHONE);
  // The effect popups live on the screen, not in their page: a panel key may open another
  // page under one, and its "确认" still chooses the engine's effect.
  if (const EfxParts* e = efx_parts(); e && efx_engine() >= 0 &&
                                       ((e->list.overlay && e->list.overlay->isVisible()) ||
                                        (e->types.overlay && e->types.overlay->isVisible()))) {
    scope_add_strip(ids, KIND_EFFECT, efx_engine());
    ids.set(efx_engine() == 0 ? PARAM_EFFECT_NUMBER_1 : PARAM_EFFECT_NUMBER_2);
  }
  return ids;
}

// Before a press on the modes page's import or export button, the scene file its dialog
// will choose (the dialog takes it when it opens: for an export once the mode is read).
void choose_scene_file(Monkey& m, const QWidget* target) {
  if (!target || (target != modes_action(MODES_IMPORT) && target != modes_action(MODES_EXPORT))) return;
  static const char* const NAMES[] = {"scene.scn", "scene.scn", "other.scn", "garbage.scn", "missing.scn", ""};
  const char* name = NAMES[m.between(0, 5)];
  const std::string path = name[0] ? m.scene_path(name) : std::string();
  setenv("TAVRO8_SCENE_FILE", path.c_str(), 1);
  m.note_scene_file(path);
}

// The stand-in's password after start and factory reset.
constexpr const char* DEVICE_PASSWORD = "12345678";

// ---- the actions ----

bool act_press(Monkey& m) {
  QWidget* w = nullptr;
  QPoint at;
  if (!pick_target(m, &w, &at)) return false;
  choose_scene_file(m, w);
  m.begin_action("press " + describe(w), touch_scope(w));
  m.session.click(at);
  m.run_for(m.between(20, 150));
  return true;
}

bool act_long_press(Monkey& m) {
  QWidget* w = nullptr;
  QPoint at;
  if (!pick_target(m, &w, &at)) return false;
  choose_scene_file(m, w);
  const int ms = m.between(450, 1500);
  m.begin_action("long press " + std::to_string(ms) + " ms " + describe(w), touch_scope(w));
  m.session.press(at);
  m.run_for(ms);
  m.session.release(at);
  m.run_for(m.between(20, 100));
  return true;
}

bool act_drag(Monkey& m) {
  QWidget* w = nullptr;
  QPoint at;
  if (!pick_target(m, &w, &at)) return false;
  QPoint by(m.chance(30) ? m.between(-200, 200) : m.between(-8, 8), m.between(-220, 220));
  // The pointer stays in the window, as a hand stays on the screen.
  by.setX(std::clamp(at.x() + by.x(), 1, 1278) - at.x());
  by.setY(std::clamp(at.y() + by.y(), 1, 798) - at.y());
  const int steps = m.between(2, 8);
  char text[48];
  std::snprintf(text, sizeof text, "drag by %d,%d in %d steps ", by.x(), by.y(), steps);
  m.begin_action(text + describe(w), touch_scope(w));
  m.session.press(at);
  m.step();
  for (int i = 1; i <= steps; ++i) {
    m.session.move(at + by * i / steps);
    m.run_for(m.between(5, 40));
  }
  m.session.release(at + by);
  m.run_for(m.between(20, 100));
  return true;
}

bool act_wheel(Monkey& m) {
  QWidget* w = nullptr;
  QPoint at;
  if (!pick_target(m, &w, &at)) return false;
  const int detents = m.between(1, 4) * (m.chance(50) ? 1 : -1);
  IdSet scope = touch_scope(w);
  scope_add_encoder(scope, 0);
  m.begin_action("wheel " + std::to_string(detents) + " over " + describe(w), scope);
  for (int i = 0; i < (detents < 0 ? -detents : detents); ++i) {
    // Found again for every detent: the step before may have taken the last one's widget.
    QWidget* receiver = obj_hit_test(window_main(), window_main()->mapToGlobal(at), nullptr);
    if (!receiver) receiver = window_main();
    const QPoint local = receiver->mapFrom(window_main(), at);
    QWheelEvent wheel(local, window_main()->mapToGlobal(at), QPoint(), QPoint(0, detents < 0 ? -120 : 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(receiver, &wheel);
    m.step();
  }
  m.run_for(m.between(20, 100));
  return true;
}

bool act_top_bar(Monkey& m) {
  Box* bar = top_bar();
  if (!bar) return false;
  const int b = m.between(0, TOP_BAR_BUTTON_COUNT - 1);
  static const char* const NAMES[] = {"home", "fader layer", "aux output", "media", "settings"};
  m.begin_action(std::string("top bar ") + NAMES[b], touch_scope(nullptr));
  m.session.click(top_bar_button(bar, b));
  m.run_for(m.between(30, 120));
  return true;
}

// The settings menu rows and the processing pages' popups: the nested pages.
bool act_sub_page(Monkey& m) {
  const PageId page = page_current_id();
  QWidget* w = nullptr;
  if (page == PAGE_SETTING) w = settings_menu_row(m.between(0, SETTING_MENU_ROWS - 1));
  else if (page == PAGE_INPUT && input_parts()) w = input_parts()->dynamics;
  else if (page == PAGE_OUTPUT && output_parts()) w = output_parts()->limiter;
  QPoint at;
  if (!w || !reachable_point(m, w, &at)) return false;
  m.begin_action("open " + describe(w), touch_scope(w));
  m.session.click(at);
  m.run_for(m.between(30, 120));
  return true;
}

// Goes to any of the 14 pages the way an operator does: the top bar, a panel page key,
// the settings menu, the processing pages' popup buttons.
bool act_go_page(Monkey& m) {
  static const PageId TARGETS[] = {PAGE_HOME,    PAGE_HOME_LAYER, PAGE_INPUT,    PAGE_OUTPUT,   PAGE_EFX,
                                   PAGE_PLAYER,  PAGE_SETTING,    PAGE_SET_MODE, PAGE_SET_COPY, PAGE_NETWORK,
                                   PAGE_SET_LANG, PAGE_SET_SYS,   PAGE_CHARTS,   PAGE_OUTCOMP};
  const PageId target = TARGETS[m.between(0, static_cast<int>(std::size(TARGETS)) - 1)];
  m.begin_action(std::string("go to ") + (page_registry[target] ? page_registry[target]->name : "?"),
                 touch_scope(nullptr));
  Box* bar = top_bar();
  auto click = [&](QWidget* w) {
    QPoint at;
    if (w && reachable_point(m, w, &at)) m.session.click(at);
    m.run_for(m.between(40, 100));
  };
  auto key = [&](int code) {
    m.sim("key " + std::to_string(code));
    m.run_for(m.between(60, 120));
  };
  switch (target) {
    case PAGE_HOME: m.chance(50) ? click(top_bar_button(bar, TOP_BAR_HOME)) : key(6); break;
    case PAGE_HOME_LAYER: click(top_bar_button(bar, m.chance(50) ? TOP_BAR_LAYER : TOP_BAR_AUX)); break;
    case PAGE_INPUT: key(m.between(7, 16)); break;
    case PAGE_OUTPUT: key(m.between(19, 24)); break;
    case PAGE_EFX: key(m.between(17, 18)); break;
    case PAGE_PLAYER: m.chance(50) ? click(top_bar_button(bar, TOP_BAR_MEDIA)) : key(4); break;
    case PAGE_CHARTS:
      if (page_current_id() != PAGE_INPUT) key(m.between(7, 16));
      if (input_parts()) click(input_parts()->dynamics);
      break;
    case PAGE_OUTCOMP:
      if (page_current_id() != PAGE_OUTPUT) key(m.between(19, 24));
      if (output_parts()) click(output_parts()->limiter);
      break;
    default:
      if (page_current_id() != PAGE_SETTING) m.chance(50) ? click(top_bar_button(bar, TOP_BAR_SETTINGS)) : key(5);
      for (int row = 0; row < SETTING_MENU_ROWS; ++row)
        if (settings_menu_page(row) == target) click(settings_menu_row(row));
      break;
  }
  return true;
}

// Front-panel keys arrive from the stand-in as CMD_PANEL_INPUT.
bool act_panel_key(Monkey& m) {
  int code = 0;
  const int kind = m.between(0, 9);
  if (kind < 5) code = m.between(4, 24);          // pages
  else if (kind < 8) code = m.between(25, 60);    // switches
  else if (kind < 9) code = m.between(0, 3) | (m.chance(50) ? 0x8000 : 0);  // modes: recall, save
  else code = m.between(61, 70);
  IdSet scope;
  scope_add_key(scope, code);
  m.begin_action("panel key " + std::to_string(static_cast<int16_t>(code)), scope);
  // A mode key's recall or save is noted when the program starts it (it refuses one while
  // another runs).
  if (!m.sim("key " + std::to_string(static_cast<int16_t>(code)))) return true;
  m.run_for(m.between(40, 150));
  return true;
}

bool act_panel_encoder(Monkey& m) {
  const int index = m.chance(60) ? 0 : m.between(1, 6);
  const int delta = m.between(1, 3) * (m.chance(50) ? 1 : -1);
  IdSet scope;
  scope_add_encoder(scope, index);
  m.begin_action("panel encoder " + std::to_string(index) + " " + std::to_string(delta), scope);
  if (!m.sim("encoder " + std::to_string(index) + " " + std::to_string(delta))) return true;
  m.run_for(m.between(40, 120));
  return true;
}

// Keyboard keys reach the keypad (arrows, Enter, Escape) as on the console.
bool act_keyboard(Monkey& m) {
  static const Qt::Key KEYS[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Return,
                                 Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Plus, Qt::Key_Minus};
  const Qt::Key key = KEYS[m.between(0, static_cast<int>(std::size(KEYS)) - 1)];
  IdSet scope;
  scope_add_encoder(scope, 0);
  m.begin_action("keyboard " + QKeySequence(key).toString().toStdString(), scope);
  QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window_main();
  QTest::keyClick(focus, key);
  m.run_for(m.between(20, 80));
  return true;
}

// Typing into the open text entry: valid numbers, names, too long, control characters,
// CJK; passwords and keys are remembered as secrets.
bool act_type(Monkey& m) {
  QLineEdit* box = text_box_widget();
  if (!box || !box->isVisible() || !text_entry_typing()) return false;
  const bool masked = box->echoMode() != QLineEdit::Normal;
  std::string text;
  const int kind = m.between(0, 7);
  char secret[24];
  std::snprintf(secret, sizeof secret, "Sx%08X", static_cast<unsigned>(m.random()));
  switch (kind) {
    case 0: text = std::to_string(m.between(-200, 20000)); break;
    case 1: text = std::to_string(m.between(-60, 20)) + "." + std::to_string(m.between(0, 9)); break;
    case 2: text = std::string(static_cast<size_t>(m.between(40, 300)), 'W'); break;
    case 3: text = std::string("a\tb\x01") + "c\x1b" + "d"; break;
    case 4: text = "通道名称测试"; break;
    case 5: text = "k\xe5\x90\x8d" + std::string(static_cast<size_t>(m.between(1, 40)), 'x'); break;
    default: text = secret; break;
  }
  if (masked) {
    // What goes into a masked field is a secret whatever it looks like; often the
    // device's own password, so that changes, locks and unlocks go through.
    if (m.chance(40)) {
      text = DEVICE_PASSWORD;
    } else {
      text = secret + (kind == 2 ? std::string(80, 'Q') : std::string());
      m.note_secret(secret);
    }
    m.note_secret(DEVICE_PASSWORD);
  }
  const bool commit = m.chance(80);
  IdSet scope;
  scope_add_page(scope);
  std::string shown;
  for (char c : text) shown += (static_cast<unsigned char>(c) < 0x20) ? '^' : c;
  m.begin_action("type \"" + shown.substr(0, 40) + "\"" + (masked ? " (masked)" : "") + (commit ? " Enter" : " Escape"),
                 scope);
  // Typed key by key (any character, CJK too, as an input method hands it over); texts
  // with control characters arrive as a paste does, since no key types them.
  const QString typed = QString::fromUtf8(text.c_str());
  if (kind == 3 || m.chance(15)) {
    box->insert(typed);
  } else {
    for (const QChar c : typed) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(box, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(box, &release);
    }
  }
  m.step();
  QTest::keyClick(box, commit ? Qt::Key_Return : Qt::Key_Escape);
  m.run_for(m.between(30, 120));
  return true;
}

// The device list opened by the link icon: pick the stand-in again (or refresh first).
bool act_device_list(Monkey& m) {
  DeviceListDialog* d = device_list_dialog();
  if (!d || !device_list_is_open()) return false;
  m.begin_action("device list: connect to the stand-in", IdSet());
  m.session.click(d->refresh);
  m.session.wait_until([&] { return obj_child_count(d->list) > 0; }, 1500);
  m.run_for(60);
  if (obj_child_count(d->list) > 0) m.session.click(obj_child(d->list, 0));
  m.step();
  m.session.click(d->connect);
  m.run_for(100);
  return true;
}

// On the modes page: a mode button, then save, recall, rename, export or import.
bool act_mode(Monkey& m) {
  if (page_current_id() != PAGE_SETTING || !settings_container() ||
      page_container_current_id(settings_container()) != PAGE_SET_MODE)
    return false;
  const int n = m.between(1, 16);
  QPoint at;
  Box* button = modes_button(n);
  if (!button || !reachable_point(m, button, &at)) return false;
  m.begin_action("mode " + std::to_string(n), IdSet());
  m.session.click(at);
  m.run_for(50);
  const int action = m.between(0, MODES_ACTION_COUNT - 1);
  Box* a = modes_action(action);
  if (!a || !reachable_point(m, a, &at)) return true;
  choose_scene_file(m, a);
  const char* path = getenv("TAVRO8_SCENE_FILE");
  m.begin_action("mode " + std::to_string(n) + " action " + std::to_string(action) + " " + describe(a) +
                     (path ? std::string(" file '") + path + "'" : std::string()),
                 IdSet());
  m.session.click(at);
  m.run_for(m.between(60, 200));
  return true;
}

// On the copy page: a source, some targets, "复制".
bool act_copy(Monkey& m) {
  if (page_current_id() != PAGE_SETTING || !settings_container() ||
      page_container_current_id(settings_container()) != PAGE_SET_COPY)
    return false;
  const int section = m.between(0, COPY_SECTIONS - 1);
  const int count = section == COPY_INPUTS ? 8 : 5;
  IdSet none;
  m.begin_action(std::string("copy ") + (section == COPY_INPUTS ? "inputs" : "outputs"), none);
  if (DropDown* source = copy_source(section); source && m.chance(70)) {
    // The list opens on a press; a second press on an entry chooses it.
    QPoint at;
    if (reachable_point(m, source, &at)) {
      m.session.click(at);
      m.run_for(60);
      QWidget* w = nullptr;
      if (pick_target(m, &w, &at)) {
        m.session.click(at);
        m.run_for(40);
      }
    }
  }
  for (int i = 0, ticks = m.between(0, 3); i < ticks; ++i) {
    QPoint at;
    if (Box* t = copy_target(section, m.between(0, count - 1)); t && reachable_point(m, t, &at)) {
      m.session.click(at);
      m.step();
    }
  }
  IdSet targets;
  scope_add_page(targets);
  QPoint at;
  if (Box* b = copy_button(section); b && reachable_point(m, b, &at)) {
    m.begin_action(std::string("copy ") + (section == COPY_INPUTS ? "inputs" : "outputs") + " \"复制\"", targets);
    m.note_copy(targets);
    m.session.click(at);
  }
  m.run_for(m.between(60, 200));
  return true;
}

// The system page's password dialog: a field, then typing (act_type) follows.
bool act_password(Monkey& m) {
  if (page_current_id() != PAGE_SETTING || !settings_container() ||
      page_container_current_id(settings_container()) != PAGE_SET_SYS)
    return false;
  QPoint at;
  if (!password_dialog() || !password_dialog()->isVisible()) {
    Box* open = system_control(m.chance(70) ? SYSTEM_PASSWORD : SYSTEM_LOCK);
    if (!open || !reachable_point(m, open, &at)) return false;
    m.begin_action("open " + describe(open), touch_scope(open));
    m.session.click(at);
    m.run_for(80);
    return true;
  }
  Box* field = m.chance(80) ? password_field(m.between(0, PASSWORD_FIELD_COUNT - 1)) : password_change_button();
  if (!field || !reachable_point(m, field, &at)) return false;
  m.begin_action("password dialog: " + describe(field), touch_scope(field));
  m.session.click(at);
  m.run_for(80);
  return true;
}

}  // namespace

const MonkeyAction MONKEY_ACTIONS[] = {
    {"copy", 6, act_copy},
    {"password", 6, act_password},
    {"press", 30, act_press},
    {"long press", 4, act_long_press},
    {"drag", 12, act_drag},
    {"wheel", 6, act_wheel},
    {"top bar", 5, act_top_bar},
    {"go to page", 8, act_go_page},
    {"sub page", 6, act_sub_page},
    {"panel key", 6, act_panel_key},
    {"panel encoder", 3, act_panel_encoder},
    {"keyboard", 2, act_keyboard},
    {"type", 25, act_type},
    {"device list", 50, act_device_list},
    {"mode", 6, act_mode},
};
const int MONKEY_ACTION_COUNT = static_cast<int>(std::size(MONKEY_ACTIONS));
