#pragma once
#include <gtest/gtest.h>

#include "core/base/ui_handlers.h"
#include "core/model/defaults.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/text/translate.h"

// A store holding the factory defaults, empty queues, no page handlers and the Chinese
// pack (its texts are the source texts), fresh for every test.
class ParamFixture : public ::testing::Test {
 public:
  static void reset_store() {
    param_store_load(defaults_table());
    param_cancel_all();
  }

 protected:
  void SetUp() override {
    defaults_init();
    reset_store();
    ui_handlers = {};
    ASSERT_EQ(tr_init(tr_builtin_packs), 0);
    ASSERT_EQ(tr_select("zh-cn"), 0);
  }
  void TearDown() override {
    ui_handlers = {};
    reset_store();
  }
};
