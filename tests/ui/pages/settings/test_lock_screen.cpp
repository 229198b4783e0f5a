// The lock screen over editors that were open when the panel locked, and the passwords
// typed into the lock and password dialogs: what is refused where it is typed, and what
// the lock commands carry. The program's window on the offscreen platform, the link a
// recorder of the texts sent. Picture: lock_screen_widget.png.
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "core/base/timer.h"
#include "core/base/ui_handlers.h"
#include "core/link/panel_lock.h"
#include "core/link/protocol.h"
#include "core/link/transport.h"
#include "core/link/transport_kinds.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/text/translate.h"
#include "core/view/anim.h"
#include "support/fake_clock.h"
#include "support/shots.h"
#include "ui/pages/settings/security.h"
#include "ui/shell/toast.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/dropdown.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/overlay.h"
#include "ui/toolkit/text_box.h"
#include "ui/toolkit/window.h"
#include "ui/widgets/text_entry.h"

namespace {

std::vector<std::string> g_sent;  // texts of the CMD_CONFIG_SET frames sent
std::vector<std::string> g_commits;

void record_send(const uint8_t* bytes, int length) {
  if (length >= 5 && bytes[2] == CMD_CONFIG_SET) g_sent.emplace_back(reinterpret_cast<const char*>(bytes) + 3, length - 5);
}
const TransportOps RECORDER = {[] { return true; }, record_send, [](ByteFifo*) { return 0; }, [] {}};

void on_commit(QWidget*, uint16_t, uint8_t, void*, const char* text) { g_commits.emplace_back(text); }

class LockScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(timer_count(), 0);
    ASSERT_EQ(tr_init(tr_builtin_packs), 0);
    ASSERT_EQ(tr_select("zh-cn"), 0);
    ASSERT_TRUE(window_create(SCREEN_WIDTH, SCREEN_HEIGHT));
    window_main()->showNormal();
    window_main()->resize(SCREEN_WIDTH, SCREEN_HEIGHT);
    ASSERT_TRUE(overlay_create(window_screen()));
    g_sent.clear();
    g_commits.clear();
    link_open_ops(TRANSPORT_UDP, &RECORDER);
    lock_state_reset();
    ui_handlers.lock_screen_show = lock_screen_show;
    ui_handlers.lock_screen_hide = lock_screen_hide;
  }
  void TearDown() override {
    text_entry_cancel();
    ui_handlers = {};
    lock_state_reset();
    link_open_ops(TRANSPORT_NONE, nullptr);
    queue_clear(&read_queue);
    overlay_destroy();
    window_destroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    anim_delete_all();
    timer_delete_all();
  }

  QWindow* win() { return window_main()->windowHandle(); }
  void lay_out() { obj_update_layout(window_screen()); }
  void click(const QWidget* w) {
    lay_out();
    const QPoint p = obj_coords(w).center();
    QTest::mousePress(win(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(win(), Qt::LeftButton, Qt::NoModifier, p);
  }
  // A tap on the field, the text put into the box (as typed or pasted), Enter.
  void type_into(const QWidget* field, const char* text) {
    click(field);
    ASSERT_TRUE(text_entry_typing());
    text_box_widget()->setText(QString::fromUtf8(text));
    QTest::keyClick(text_box_widget(), Qt::Key_Return);
  }
  static std::string text_of(const Box* b) { return b ? b->text().toStdString() : std::string(); }
  static bool shown(const QWidget* w) { return w && w->isVisible(); }

  FakeClock clock{10000};
};

// Another client locks the panel while a name is being typed, an option list is open and
// the password dialog is up: all of them go, without committing, before the lock screen
// shows; afterwards only the lock screen's field takes input.
TEST_F(LockScreenTest, LockingClosesEveryOpenEditorFirst) {
  Label* name = new Label(window_screen(), "Stage");
  obj_set_pos(name, 100, 100);
  obj_set_size(name, 200, 40);
  DropDown* source = new DropDown(window_screen());
  source->set_options("USB\nBluetooth\nOptical");
  obj_set_pos(source, 400, 100);
  obj_set_size(source, 200, 40);
  lay_out();
  source->open();
  ASSERT_TRUE(source->is_open());
  Box* row = box_cast(obj_child(source->list(), 2));
  ASSERT_TRUE(row);
  lay_out();
  const QPoint row_at = obj_coords(row).center();
  password_dialog_open();
  text_entry_open(on_commit, nullptr, name, TEXT_ENTRY_ID_NONE, TEXT_ENTRY_FLAGS_DEFAULT, nullptr, "Stage");
  text_box_widget()->setText("Hijacked");

  lock_state_changed(1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  lay_out();
  EXPECT_TRUE(shown(lock_overlay()));
  EXPECT_FALSE(text_entry_typing());
  EXPECT_FALSE(shown(text_box_widget()));
  EXPECT_FALSE(source->is_open());
  EXPECT_FALSE(shown(password_dialog()));
  // Enter, and a tap where the option was, reach nothing behind the lock screen.
  text_entry_commit();
  QTest::mousePress(win(), Qt::LeftButton, Qt::NoModifier, row_at);
  QTest::mouseRelease(win(), Qt::LeftButton, Qt::NoModifier, row_at);
  EXPECT_TRUE(g_commits.empty());
  EXPECT_EQ(text_of(name), "Stage");
  EXPECT_EQ(source->selected(), 0);
  EXPECT_TRUE(g_sent.empty());
  EXPECT_TRUE(save_shot(window_main(), "lock_screen_widget"));

  // The unlock field still works.
  ASSERT_NO_FATAL_FAILURE(type_into(lock_field(), "kq7mzp2w"));
  EXPECT_EQ(text_of(lock_field()), "********");
}

// Each press of "解锁" sends what the field holds then: after a refused unlock the field
// is empty, and a press sends an empty password, not the last one again.
TEST_F(LockScreenTest, UnlockSendsThePasswordOnce) {
  lock_state_changed(1);
  ASSERT_NO_FATAL_FAILURE(type_into(lock_field(), "kq7mzp2w"));
  click(lock_button());
  click(lock_button());  // the device refused: still locked, the field is empty
  EXPECT_EQ(g_sent, (std::vector<std::string>{"CMD=CHGLOCK\nPWD=kq7mzp2w\nLOCK=OFF", "CMD=CHGLOCK\nPWD=\nLOCK=OFF"}));
  EXPECT_EQ(text_of(lock_field()), "");
  EXPECT_TRUE(shown(lock_overlay()));
}

// A pasted line break (or any control character) in a password is refused where it is
// typed, with the dialog's red message, and the entry stays open for a correction; the
// field keeps what it had, and nothing is sent.
TEST_F(LockScreenTest, PasswordsWithControlCharactersAreRefusedWhereTyped) {
  struct Case {
    bool lock;  // the lock screen's field, else the password dialog's new password
    const char* text;
  };
  for (const Case& c : {Case{false, "ab\ncd"}, Case{false, "a\tb"}, Case{true, "pw\nLOCK=ON"}, Case{true, "pw\x1b"}}) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    if (c.lock && lock_state_last() == 0) lock_state_changed(1);
    if (!c.lock) password_dialog_open();
    Box* field = c.lock ? lock_field() : password_field(PASSWORD_NEW);
    ASSERT_NO_FATAL_FAILURE(type_into(field, "good1234"));
    ASSERT_NO_FATAL_FAILURE(type_into(field, c.text));
    Box* toast = toast_label();
    ASSERT_TRUE(toast);
    EXPECT_TRUE(shown(toast));
    EXPECT_EQ(text_of(toast), tr("密码不能包含控制字符."));
    EXPECT_EQ(toast->style_prop(STYLE_TEXT_COLOR), COLOR_RED);
    EXPECT_TRUE(text_entry_typing());
    EXPECT_EQ(text_box_widget()->echoMode(), QLineEdit::Password);
    QTest::keyClick(text_box_widget(), Qt::Key_Escape);
    EXPECT_EQ(text_of(field), "********");
    toast_hide();
    if (!c.lock) password_dialog_close();
  }
  click(lock_button());
  EXPECT_EQ(g_sent, (std::vector<std::string>{"CMD=CHGLOCK\nPWD=good1234\nLOCK=OFF"}));
}

}  // namespace
