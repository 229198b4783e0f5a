#pragma once
#include "core/base/app_state.h"
#include "core/base/ui_handlers.h"
#include "core/model/defaults.h"
#include "core/model/history.h"
#include "core/model/link_groups.h"
#include "core/model/names.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"

// Puts the whole model back to its start-up state (shared by the test fixture and the
// fuzz targets, which both need a fresh model per case).
inline void model_reset() {
  defaults_init();
  param_store_load(defaults_table());
  queue_clear(&write_queue);
  queue_clear(&read_queue);
  for (auto& f : write_queue.pending) f = 0;
  for (auto& f : read_queue.pending) f = 0;
  write_parking = {};
  name_queues_clear();
  applying_remote = dump_complete = panel_locked = local_device = false;
  recall_pending = save_pending = 0;
  read_finish_armed = false;
  const int none[STRIP_COUNT] = {};
  link_table_build(none, STRIP_COUNT);
  ui_handlers = {};
  history_clear();
  history_end();
}
