#include "app/startup.h"

#include <QApplication>
#include <QByteArray>
#include <QFont>
#include <QWidget>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_loop.h"
#include "assets/volume/builtin_images.h"
#include "assets/volume/volume.h"
#include "app/panel_wiring.h"
#include "app/resident.h"
#include "app/undo_keys.h"
#include "core/base/app_state.h"
#include "core/base/clock.h"
#include "core/base/console.h"
#include "core/base/encoder.h"
#include "core/base/env_config.h"
#include "core/base/options.h"
#include "core/base/settings_file.h"
#include "core/base/settings_paths.h"
#include "core/base/timer.h"
#include "core/base/ui_handlers.h"
#include "core/link/connection.h"
#include "core/link/dispatcher.h"
#include "core/link/link_out.h"
#include "core/link/link_rx.h"
#include "core/link/link_watchdog.h"
#include "core/link/link_hooks.h"
#include "core/link/panel.h"
#include "core/link/local_probe.h"
#include "core/link/mode_ops.h"
#include "core/link/panel_lock.h"
#include "core/link/transport.h"
#include "core/tools/channel_copy.h"
#include "core/tools/device_choice.h"
#include "core/model/defaults.h"
#include "core/model/names.h"
#include "core/model/param_store.h"
#include "core/model/value_step.h"
#include "core/media/media_state.h"
#include "core/text/translate.h"
#include "core/view/anim.h"
#include "ui/pages/media/player.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/mixing/home_layer.h"
#include "ui/pages/mixing/charts.h"
#include "ui/pages/mixing/efx.h"
#include "ui/pages/mixing/input.h"
#include "ui/pages/mixing/outcomp.h"
#include "ui/pages/mixing/output.h"
#include "ui/pages/settings/settings_pages.h"
#include "ui/shell/connection_ui.h"
#include "ui/shell/device_list.h"
#include "ui/shell/headphone_popup.h"
#include "ui/shell/key_commands.h"
#include "ui/shell/main_screen.h"
#include "ui/shell/page.h"
#include "ui/shell/toast.h"
#include "ui/shell/top_bar.h"
#include "ui/shell/ui_handlers_install.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/overlay.h"
#include "ui/toolkit/text_box.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/window.h"
#include "ui/widgets/text_entry.h"

namespace {

volatile std::sig_atomic_t g_stop_signal = 0;
// Deleted by app_stop only: the early exits must not tear it down under the window.
QApplication* g_application = nullptr;

void on_stop_signal(int) { g_stop_signal = 1; }

constexpr const char* PRESET_FILE_NAME = "preset.bin";

// The preset file was already brought up to date by the first start-up step.
void early_mkdef() { std::exit(0); }

void early_wdc() {
  console_printf("waiting datacenter...");
  std::fflush(stdout);
  console_line(wait_for_service() ? "ok!" : "error!");
}

bool display_available() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

void select_language() {
  tr_init(tr_builtin_packs);
  char code[12];
  settings_get_language(code, sizeof code);
  tr_select(code);
}

void run_main_options(int argc, char** argv) {
  console_line("parsing cmdline...");
  MainOptions options;
  if (const char* unknown = options_main_pass(argc, argv, &options)) {
    console_printf("unknow parameter '%s'!\n", unknown);
    std::exit(1);
  }
  print_sent = options.print_sent;
  print_received = options.print_received;
  show_gbar = options.show_gbar;
  log_level = options.log_level;
  console_line("parse cmdline finished!");
}

void build_user_interface() {
  defaults_init();
  param_store_load(defaults_table());
  mode_names_init();
  link_rx_init();
  link_rx_set_handler(link_dispatch);
  media_install();
  step_send_now_handler = param_send_now;
  link_open();
  // Page descriptors register here with page_register() as the pages are built.
  page_register(&home_page);
  page_register(&home_layer_page);
  page_register(&player_page);
  page_register(&input_page);
  page_register(&efx_page);
  page_register(&charts_page);
  page_register(&output_page);
  page_register(&outcomp_page);
  settings_pages_register();
  // The device's lock state drives the lock screen, whoever locked the panel.
  link_hooks.panel_lock_changed = lock_state_changed;
  // A channel copy is done once the device has acknowledged all of its writes.
  link_hooks.writes_drained = copy_writes_drained;
  // The console's keys, encoders and lamps.
  panel_wiring_install();
  // Both overview pages show the strip names; they refresh once all have arrived.
  ui_handlers.strip_names_refreshed = [] {
    home_names_refresh();
    home_layer_names_refresh();
  };
  builtin_images_complete();
  // The main screen: overlay layers, root, busy overlay, top bar, main_pages and page 0;
  // then the core's notifications are routed to it.
  overlay_create(window_screen());
  Box* root = main_screen_create(window_screen(), show_gbar);
  headphone_popup_set_parent(root);
  ui_handlers_install();
  ui_handlers.headphone_level_pushed = [](uint16_t) { headphone_popup_show(); };
  connection_ui_install();
  top_bar_device_list_open = device_list_open;
  // Opening another page drops a typed entry in progress.
  page_text_entry_close = [] {
    edit_icon_hide();
    text_entry_cancel();
  };
  ui_ready = true;
}

}  // namespace

void startup_create_fonts() {
  create_standard_fonts();
  if (QWidget* screen = window_screen()) screen->setFont(*font_20);
  // Boxes without a font of their own draw in the theme's font, not the inherited one.
  theme_set_font(*font_20);
  text_box_set_font(*font_get(24));
}

int app_start(int argc, char** argv) {
  // Every diagnostic line reaches a redirected log as soon as it is complete.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  // An installed program keeps its settings and preset files in the user's XDG folders.
  settings_paths_setup([](const char* name) -> const char* { return std::getenv(name); });

  preset_file_sync(PRESET_FILE_NAME);

  // A peer that closes its end must not kill the process through a write.
  std::signal(SIGPIPE, SIG_IGN);

  options_early_pass(argc, argv, EarlyOptionHandlers{early_mkdef, early_wdc});

  std::string env_error;
  if (!env_config_parse([](const char* name) -> const char* { return std::getenv(name); }, &env_config,
                        &env_error)) {
    std::fprintf(stderr, "tavro8: %s\n", env_error.c_str());
    return 2;
  }

  // Not checked here: a broken volume shows as missing fonts and images.
  res_mount_builtin();

  std::srand(tick_ms());

  if (!QCoreApplication::instance()) {
    if (!display_available()) {
      std::fprintf(stderr,
                   "tavro8: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                   "start it from a desktop session, under xvfb-run, or with QT_QPA_PLATFORM=offscreen\n");
      return -1;
    }
    // Qt gets no arguments of ours: it would take options such as "-platform" away from
    // the option passes, which must see every argument.
    static int qt_argc = 1;
    static char* qt_argv[] = {argv[0], nullptr};
    g_application = new QApplication(qt_argc, qt_argv);
  }
  // Qt hands the desktop's locale to the C library; values on screen and typed values
  // keep the decimal point whatever language the desktop uses.
  std::setlocale(LC_NUMERIC, "C");

  // The window opens where it was left, at its size then unless TAVRO8_SCALE gives one.
  WindowPlacement placement;
  const bool placed = settings_get_window(&placement);
  const bool placed_size = placed && env_config.scale <= 0;
  const double scale = placed_size
                           ? window_scale_to_fit(placement.width, placement.height, SCREEN_WIDTH, SCREEN_HEIGHT)
                           : env_config.scale;
  window_scale_apply(scale, SCREEN_WIDTH, SCREEN_HEIGHT);
  window_set_remembering(true);
  if (!window_create(SCREEN_WIDTH, SCREEN_HEIGHT, placed ? &placement : nullptr, placed_size)) return -1;
  window_set_title("TAVRO8");
  // From here on an interrupt or a termination request closes the program like its window.
  std::signal(SIGINT, on_stop_signal);
  std::signal(SIGTERM, on_stop_signal);

  select_language();
  local_device = probe_local_service();
  console_printf("local device: %s\r\n", local_device ? "true" : "false");
  run_main_options(argc, argv);
  startup_create_fonts();

  build_user_interface();
  // The device list opens at every start, unless a device named in the environment is
  // connected as if chosen in it (opening the list would drop that device again).
  if (env_config.device_address) device_connect(env_config.device_address);
  else device_list_open_at_start(device_choice_reconnect_at_start(env_config.reconnect));
  // The wheel is the panel's encoder 0: the fader layer, then the page shown.
  encoder_bridge_set_target(panel_encoder);
  install_encoder_bridge();
  undo_keys_install();
  // The keyboard steps through the same bridge.
  key_command_handlers.undo = undo_key_undo;
  key_command_handlers.redo = undo_key_redo;
  key_commands_install();
  link_watchdog_start();
  // Start-up is done: the libraries are bound (they bind at load) and the code and tables
  // that only start-up needed need not stay resident; the loop maps back what it uses.
  resident_drop_start_up_pages();
  return 0;
}

void app_loop() {
  while (!quit_requested) {
    main_loop_step();
    if (g_stop_signal) quit_requested = true;
  }
}

void app_stop() {
  link_close();
  // The link's and the media module's state points into the screen about to go (the
  // player's callbacks, the lamps' timers): a program started again in this process
  // must not reach it.
  media_reset();
  panel_reset();
  link_watchdog_reset();
  lock_state_reset();
  mode_ops_reset();
  connection_reset();
  // Whoever keeps a timer of its own lets it go before the service drops them all: a
  // handle kept past that points at nothing, and a second start would rely on it (a
  // wheel that no longer turns, a toast that never goes).
  encoder_bridge_remove();
  undo_keys_remove();
  anim_delete_all();
  headphone_popup_reset();
  toast_hide();
  window_destroy();
  delete g_application;
  g_application = nullptr;
  // One-shots still pending (a status text to clear, a message to take down) belong to
  // the screen just destroyed: they must neither run nor outlive it.
  timer_delete_all();
}

int app_main(int argc, char** argv) {
  const int status = app_start(argc, argv);
  if (status != 0) return status;
  app_loop();
  app_stop();
  return 0;
}
