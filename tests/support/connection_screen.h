#pragma once
#include <QPointer>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/base/settings_file.h"

#include "core/base/ui_handlers.h"
#include "core/link/connection.h"
#include "core/link/link_watchdog.h"
#include "core/link/transport.h"
#include "core/model/param_queue.h"
#include "support/ui_screen.h"
#include "ui/shell/connection_ui.h"
#include "ui/shell/device_list.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/overlay.h"

// A screen with the connection screens installed on it, and the link state as at start:
// no device, offline, empty queues. Put back afterwards for the next test.
class ConnectionScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // A device connected from the list is remembered in the settings file: one of the test's own.
    settings_path_ = (std::filesystem::temp_directory_path() /
                      ("tavro8_connection_" + std::to_string(getpid()) + ".ini")).string();
    std::filesystem::remove(settings_path_);
    settings_file_path = settings_path_.c_str();
    ASSERT_TRUE(overlay_create(screen));
    connection_ui_install(screen);
    link_state_reset();
  }
  void TearDown() override {
    link_watchdog_reset();  // its timers go before the screen's test deletes all timers
    ui_handlers = UiHandlers{};
    link_state_reset();
    ScreenTest::TearDown();
    settings_file_path = "./nativecfg.ini";
    std::filesystem::remove(settings_path_);
  }
  std::string settings_path_;
  static void link_state_reset() {
    device_address = 0;
    link_online = false;
    polling_enabled = keepalive_allowed = true;
    mismatch_seen = full_sync_done = false;
    param_cancel_all();
    read_finish_armed = false;
  }

  // The dialog's entries and the labels of one entry (name, address).
  static std::vector<Box*> entries(const DeviceListDialog* d) {
    std::vector<Box*> out;
    for (int i = 0; i < obj_child_count(d->list); ++i) out.push_back(box_cast(obj_child(d->list, i)));
    return out;
  }
  static Label* entry_label(const Box* entry, int index) { return dynamic_cast<Label*>(obj_child(entry, index)); }
  static QString entry_text(const Box* entry, int index) {
    const Label* l = entry_label(entry, index);
    return l ? l->text() : QString("<none>");
  }
};
