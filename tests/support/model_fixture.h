#pragma once
#include <gtest/gtest.h>

#include "support/model_reset.h"

// Puts the whole model back to its start-up state around each test.
class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_model(); }
  void TearDown() override { reset_model(); }

  static void reset_model() { model_reset(); }
};
