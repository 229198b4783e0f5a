#pragma once
#include <bitset>
#include <chrono>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "core/model/param_ids.h"

class ProgramSession;
class QWidget;

// The random operator: the whole program in this process against the stand-in, driven by
// seeded random actions and disturbances, with invariants checked after every action.

using IdSet = std::bitset<PARAM_COUNT>;
using MonkeyClock = std::chrono::steady_clock;

struct MonkeyOptions {
  unsigned seed = 1;
  int seconds = 60;
  int drop_percent = -1;   // -1: chosen from the seed
  int pass_limit_ms = 50;  // longest main-loop pass (CPU time of the main thread)
  bool verbose = false;    // every action on its own line
};

// ---- scopes (monkey_scope.cpp): the table of what each action may change ----
// The whole record of a strip (kind, channel) and what writing any of it propagates:
// the stereo partner, the hidden twins of inputs 8 and 9, the link group (as the table
// was built at the last full read, and as the store holds the groups now) and, for a
// DCA, its members' fader, on and monitor slots.
void scope_add_strip(IdSet& ids, int kind, int channel);
// The strip a widget belongs to on the overview or the fader layer (walking up its
// parents); false when it belongs to none.
bool scope_strip_of(const QWidget* widget, int* kind, int* channel);
// What the page shown may write when the operator touches it: the channel, bus or engine
// it shows, the player's ids, a settings page's own ids. Pages of many strips (overview,
// fader layer) add nothing: there the touched strip is the scope.
void scope_add_page(IdSet& ids);
// What an encoder step or wheel detent may write: the page's selection and the fader
// layer's (page 1 takes every encoder step first); encoders 1..5 the aux faders.
void scope_add_encoder(IdSet& ids, int index);
// What a front-panel key may write: the toggled switch of its strip; page keys nothing.
void scope_add_key(IdSet& ids, int code);
// Remembers the group numbers at the end of a full read (the table the program uses).
void scope_note_read_finished();
// "input 3 slot 8" for an id.
std::string scope_id_text(int id);

// ---- the wire (monkey_wire.cpp): CMD_PARAM_SET pairs leaving the program ----
struct SentPair {
  int id;
  uint16_t value;
};
// Hooks the program's datagrams (the benches' sendto / recvfrom watch).
void wire_install();
// The pairs sent since the last call, in order.
std::vector<SentPair> wire_take_sent();
// Whether the last value sent for `id` was acknowledged by the stand-in with that value.
bool wire_acknowledged(int id);
// How many acknowledgements `id` has had so far.
long wire_acknowledgements(int id);
// Whether `id` was ever sent.
bool wire_ever_sent(int id);

// ---- the run (monkey.cpp) ----
class Monkey;
// "monkey: <A> actions over <P> pages, <B> invariant breaks"
std::string monkey_summary(const Monkey& m);

class Monkey {
 public:
  Monkey(ProgramSession& session, const MonkeyOptions& options);

  // Connects, then acts until the time is up. The summary line's numbers after.
  bool run();
  long actions() const { return actions_; }
  long breaks() const { return breaks_; }
  int pages_seen() const;
  std::string pages_missing() const;  // the names of the pages never shown
  double longest_pass_ms() const { return longest_pass_ms_; }
  double longest_wall_pass_ms() const { return longest_wall_ms_; }
  const std::string& longest_pass_action() const { return longest_pass_action_; }
  const std::string& longest_wall_pass_action() const { return longest_wall_action_; }
  // How much was checked: writes on the wire, quiet points compared, success texts.
  long writes_checked() const { return writes_checked_; }
  long quiet_points() const { return quiet_points_; }
  long successes_checked() const { return successes_checked_; }

  // ---- for the actions (monkey_actions.cpp) ----
  ProgramSession& session;
  std::mt19937 random;
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
  bool chance(int percent) { return between(0, 99) < percent; }
  // One pass of the main loop with the checks of every pass.
  void step();
  void run_for(int ms);
  // A stand-in command without waiting for its answer (answers are taken in by step).
  bool sim(const std::string& line);
  // The scope of what the action about to run may write; `what` names the action.
  void begin_action(const std::string& what, const IdSet& scope);
  // Widens the running action's scope (a press whose target is found only now).
  void widen_scope(const IdSet& more) { scope_ |= more; }
  // The targets of the copy just started, checked when its success text shows (perhaps
  // on another page by then).
  void note_copy(const IdSet& targets) { copy_targets_ = targets; }
  // A password or key the monkey typed: it must never show up again.
  void note_secret(const std::string& text) { secrets_.push_back(text); }
  // The mode operation the monkey started (for the success checks): save or recall of n.
  void note_mode_operation(bool save, int n);
  // The scene file the next export writes or import reads.
  std::string scene_path(const char* name) const;
  void note_scene_file(const std::string& path);
  // Records an invariant break with the seed and the last actions.
  void fail(const char* invariant, const std::string& detail);
  // A line of the history that is no action (disturbances, link events).
  void note(const std::string& line);
  const MonkeyOptions& options() const { return options_; }

 private:
  void check_wire();
  void note_queued();
  void check_texts();
  void success_seen(const std::string& text);
  void quiet_point();
  void check_secrets();
  void disturb();
  void end_disturbances();
  void pick_action();

  MonkeyOptions options_;
  IdSet scope_, linger_;
  MonkeyClock::time_point linger_until_{};
  int lingering_ms_ = 300;
  int scene_mode_ = 0;  // the mode of the last scene transfer seen running
  IdSet queued_in_scope_;  // queued or parked while in the scope of the action that changed it
  IdSet held_keys_;  // scopes of panel input given while the stand-in was silent
  MonkeyClock::time_point held_keys_until_{};
  std::string scope_what_;
  int scope_page_ = -1;  // the page whose scope the action has (widened when it opens another)
  MonkeyClock::time_point player_until_{};
  // A write sent in scope stays legitimate until the stand-in acknowledges it (retries,
  // and parked writes sent again when a silent device is heard again), and for a short
  // while after (retries crossing the acknowledgement).
  std::vector<MonkeyClock::time_point> legit_until_;
  std::vector<long> legit_acks_;  // acknowledgements counted when it was sent in scope
  std::vector<long> legit_value_;  // the value it was last sent with in scope, -1 none
  std::deque<std::string> history_;
  std::vector<std::string> secrets_;
  std::vector<std::string> seen_texts_;
  long actions_ = 0, breaks_ = 0, disturbances_ = 0;
  long writes_checked_ = 0, quiet_points_ = 0, successes_checked_ = 0;
  bool page_seen_[32] = {};
  double longest_pass_ms_ = 0, longest_wall_ms_ = 0;
  std::string longest_pass_action_, longest_wall_action_;
  // Disturbances in progress.
  IdSet disturbed_;  // pushed by "another client": may differ until the next full read
  // Pushed while a full read ran: that read may have taken the value before the push, and
  // a push lost on the way is learnt only by the read after it.
  IdSet disturbed_in_read_;
  void note_disturbed(int id);
  MonkeyClock::time_point silent_until_{}, lock_until_{}, restart_until_{};
  // The lock's one push may be lost: the program learns it at the next status poll.
  MonkeyClock::time_point lock_settles_{};
  // What the stand-in held when it was switched off: a success it acknowledged just before
  // may show a pass later.
  std::vector<uint16_t> off_live_;
  MonkeyClock::time_point off_grace_until_{};
  MonkeyClock::time_point reset_until_{};  // a factory reset was sent: the mixer starts afresh
  bool silent_ = false, locked_ = false, restarting_ = false;
  MonkeyClock::time_point next_disturbance_{}, next_quiet_{};
  // Success checks.
  bool mode_save_ = false;
  int mode_number_ = 0;
  // A recall's success text may show while a save has just started, and the other way round.
  int recall_number_ = 0, save_number_ = 0;
  std::string scene_file_;
  // Counts what changes the stand-in's modes (a save, a restart): a file exported before
  // a change is not compared with the modes after it.
  long epoch_ = 0, scene_epoch_ = 0;
  bool saving_ = false;
  IdSet copy_targets_;
  IdSet changed_since_save_;  // written or pushed since the last save began
  size_t console_checked_ = 0;
};
