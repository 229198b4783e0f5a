#pragma once

class Monkey;

// One kind of operator action: false when it cannot act on the screen as it is (another
// is picked then).
struct MonkeyAction {
  const char* name;
  int weight;
  bool (*run)(Monkey& m);
};

extern const MonkeyAction MONKEY_ACTIONS[];
extern const int MONKEY_ACTION_COUNT;
