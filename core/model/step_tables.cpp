#include "core/model/step_tables.h"

#include <algorithm>

static_assert(FADER_STEPS[FADER_STEP_0DB] == 0.0f);
static_assert(FREQUENCY_STEPS[2] == 20.0f && FREQUENCY_STEPS[235] == 19593.0f);

StepTable step_table(int type) {
  switch (type) {
    case 11: return {RATIO_STEPS.data(), static_cast<int>(RATIO_STEPS.size())};
    case 14:
    case 15: return {FADER_STEPS.data(), static_cast<int>(FADER_STEPS.size())};
    case 18: return {FREQUENCY_STEPS.data(), 237};
    case 19: return {FREQUENCY_STEPS.data() + 1, 237};
    case 20: return {FREQUENCY_STEPS.data() + 1, 236};
    case 22: return {Q_STEPS.data(), static_cast<int>(Q_STEPS.size())};
    default: return {nullptr, 0};
  }
}

int step_index(int type, double x) {
  const StepTable table = step_table(type);
  if (!table.values) return -1;
  const float* t = table.values;
  const int last = table.count - 1;
  if (x <= t[0]) return 0;
  if (x >= t[last]) return last;
  const int i = static_cast<int>(std::lower_bound(t, t + table.count, x,
                                                  [](float entry, double value) { return entry < value; }) - t);
  const double a = t[i - 1];
  const double b = t[i];
  // The entries are 32-bit floats while display values are exact tenths or hundredths,
  // so a true midpoint (-7.3 between -7.5 and -7.1) is off by float noise: a difference
  // below 1e-5 of the gap counts as a tie, and a tie goes to the upper entry.
  const double up = b - x;
  const double down = x - a;
  return up - down > 1e-5 * (b - a) ? i - 1 : i;
}
