#include "monkey.h"

#include <QLineEdit>
#include <QWidget>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/base/ui_handlers.h"
#include "core/link/connection.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/value_convert.h"
#include "core/model/value_format.h"
#include "core/text/translate.h"
#include "core/tools/scene_file.h"
#include "core/tools/scene_job.h"
#include "core/view/mixer_strips.h"
#include "monkey_actions.h"
#include "program_bench.h"
#include "support/program_session.h"
#include "ui/pages/mixing/efx.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/mixing/input.h"
#include "ui/pages/mixing/output.h"
#include "ui/pages/media/player.h"
#include "core/tools/device_choice.h"
#include "ui/pages/settings/copy.h"
#include "ui/pages/settings/modes.h"
#include "ui/pages/settings/network.h"
#include "ui/pages/settings/setting.h"
#include "ui/shell/busy_overlay.h"
#include "ui/shell/device_list.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/obj.h"
#include "ui/shell/page.h"
#include "ui/shell/toast.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/text_box.h"
#include "ui/toolkit/window.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/value_box.h"

namespace {

constexpr size_t HISTORY = 30;
constexpr int PRINTED_BREAKS_MAX = 12;  // a flood of one kind is counted, not all printed
constexpr int QUIET_EVERY_MS = 4000;

// The registered pages: 0, 1, 2, 3, 4, 6, 7, 8, 9, 13, 14, 16, 17, 18.
constexpr PageId PAGES[] = {PAGE_HOME,    PAGE_HOME_LAYER, PAGE_INPUT,    PAGE_OUTPUT, PAGE_EFX,
                            PAGE_PLAYER,  PAGE_SETTING,    PAGE_SET_MODE, PAGE_SET_COPY, PAGE_NETWORK,
                            PAGE_SET_LANG, PAGE_SET_SYS,   PAGE_CHARTS,   PAGE_OUTCOMP};

// The success texts (translation keys) whose work is checked with the stand-in.
constexpr const char* COPY_DONE = "复制完成！";
constexpr const char* RECALL_DONE = "调用成功!";
constexpr const char* SAVE_DONE = "保存成功!";
constexpr const char* EXPORT_DONE = "导出成功!";
constexpr const char* IMPORT_DONE = "导入成功!";

double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ms_since(MonkeyClock::time_point t0) {
  return std::chrono::duration<double, std::milli>(MonkeyClock::now() - t0).count();
}

MonkeyClock::time_point after_ms(int ms) { return MonkeyClock::now() + std::chrono::milliseconds(ms); }

// The end of a full read resets what the monkey knows of the link tables and disturbances.
Monkey* g_monkey = nullptr;
void (*g_overlay_hide)() = nullptr;
bool g_read_finished = false;
// Between the link coming up and the end of the full read that follows, the store still
// holds what it held before: no quiet point then.
bool g_awaiting_read = false;
void overlay_hide_noted() {
  if (g_overlay_hide) g_overlay_hide();
  scope_note_read_finished();
  g_read_finished = true;
  g_awaiting_read = false;
}

// Link state changes go into the history (they explain many a difference).
void (*g_set_online)(bool) = nullptr;
void set_online_noted(bool online) {
  if (g_set_online) g_set_online(online);
  g_awaiting_read = true;
  if (g_monkey) g_monkey->note(online ? "   ~ program: link online" : "   ~ program: link offline");
}

std::string hex_upper(const std::string& text) {
  static const char DIGITS[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    out += DIGITS[c >> 4];
    out += DIGITS[c & 15];
  }
  return out;
}

// Every text of a visible box (labels, buttons, value boxes) and of an unmasked text box.
void collect_texts(const QWidget* w, std::vector<std::string>& out) {
  for (const QObject* o : w->children()) {
    if (!o->isWidgetType()) continue;
    const auto* c = static_cast<const QWidget*>(o);
    if (c->isHidden()) continue;
    if (const Box* b = box_cast(c); b && !b->text().isEmpty()) out.push_back(b->text().toStdString());
    if (const auto* v = dynamic_cast<const ValueBox*>(c)) {
      out.emplace_back(v->state.title);
      out.emplace_back(v->state.value);
    }
    if (const auto* e = qobject_cast<const QLineEdit*>(c); e && e->echoMode() == QLineEdit::Normal)
      out.push_back(e->text().toStdString());
    collect_texts(c, out);
  }
}

// "store V0 V1 ..." (or "modestore N V0 ...") from the stand-in, after `from`.
bool parse_dump(const std::string& out, size_t from, const char* head, std::vector<uint16_t>* values) {
  const size_t at = out.find(head, from);
  if (at == std::string::npos) return false;
  const size_t end = out.find('\n', at);
  if (end == std::string::npos) return false;
  std::istringstream words(out.substr(at, end - at));
  std::string word;
  words >> word;
  if (word == "modestore") words >> word;
  values->clear();
  for (unsigned v; words >> v;) values->push_back(static_cast<uint16_t>(v));
  return values->size() == PARAM_COUNT;
}

// The page shown, the nested one when a container shows one.
PageId shown_page() {
  const PageId page = page_current_id();
  if (page == PAGE_SETTING && settings_container()) return page_container_current_id(settings_container());
  if (page == PAGE_INPUT && input_parts() && input_parts()->nested->isVisible())
    return page_container_current_id(input_parts()->nested);
  if (page == PAGE_OUTPUT && output_parts() && output_parts()->nested->isVisible())
    return page_container_current_id(output_parts()->nested);
  return page;
}

const char* page_name(PageId id) {
  if (id >= 0 && id < PAGE_COUNT && page_registry[id]) return page_registry[id]->name;
  return "none";
}

}  // namespace

Monkey::Monkey(ProgramSession& s, const MonkeyOptions& options)
    : session(s), random(options.seed), options_(options), legit_until_(PARAM_COUNT), legit_acks_(PARAM_COUNT, -1),
      legit_value_(PARAM_COUNT, -1) {}

int Monkey::pages_seen() const {
  int n = 0;
  for (PageId p : PAGES) n += page_seen_[p];
  return n;
}

std::string Monkey::pages_missing() const {
  std::string names;
  for (PageId p : PAGES)
    if (!page_seen_[p]) names += std::string(names.empty() ? "" : ", ") + page_name(p);
  return names;
}

void Monkey::fail(const char* invariant, const std::string& detail) {
  ++breaks_;
  if (breaks_ > PRINTED_BREAKS_MAX) return;
  std::printf("\n=== invariant break: %s (seed %u, action %ld, page %s)\n%s\n--- the last %zu actions:\n", invariant,
              options_.seed, actions_, page_name(page_current_id()), detail.c_str(), history_.size());
  for (const std::string& h : history_) std::printf("  %s\n", h.c_str());
  std::fflush(stdout);
}

bool Monkey::sim(const std::string& line) {
  if (!session.sim_running()) return false;
  session.sim().command(line);
  return true;
}

void Monkey::begin_action(const std::string& what, const IdSet& scope) {
  ++actions_;
  char head[64];
  std::snprintf(head, sizeof head, "#%ld [%s]%s ", actions_, page_name(page_current_id()), link_online ? "" : " offline");
  history_.push_back(head + what);
  if (history_.size() > HISTORY) history_.pop_front();
  if (options_.verbose) std::printf("%s%s\n", head, what.c_str());
  // What the last action set off may still be on its way (a key through the stand-in, the
  // write pump's next tick): its scope lingers a little.
  linger_ = scope_;
  linger_until_ = MonkeyClock::now() + std::chrono::milliseconds(lingering_ms_);
  lingering_ms_ = what.rfind("panel ", 0) == 0 ? 1500 : 300;
  // A panel key or encoder step given while the stand-in is silent may reach the program
  // only when it speaks again.
  if (lingering_ms_ > 300 && silent_) held_keys_ |= scope;
  scope_ = scope;
  scope_what_ = what;
  scope_page_ = shown_page();
}

void Monkey::note_mode_operation(bool save, int n) {
  mode_save_ = save;
  mode_number_ = n;
  (save ? save_number_ : recall_number_) = n;
}

std::string Monkey::scene_path(const char* name) const { return session.scratch() + "/scenes/" + name; }

void Monkey::note_scene_file(const std::string& path) {
  scene_file_ = path;
  scene_epoch_ = epoch_;
}

void Monkey::step() {
  const double cpu0 = thread_cpu_ms();
  const auto t0 = MonkeyClock::now();
  session.step();
  const double cpu = thread_cpu_ms() - cpu0;
  const double wall = ms_since(t0);
  if (wall > longest_wall_ms_) {
    longest_wall_ms_ = wall;
    longest_wall_action_ = scope_what_;
    if (options_.verbose && wall > 300) {
      // What the program said in that pass's time tells what it waited for.
      const std::string console = session.console_text();
      std::string said;
      std::istringstream lines(console.substr(console.size() > 4000 ? console.size() - 4000 : 0));
      for (std::string line; std::getline(lines, line);)
        if (line.rfind("S: ", 0) != 0) said += "\n     " + line;
      std::printf("   (a pass of %.0f ms wall, %.1f ms CPU; the program's last lines:%s)\n", wall, cpu, said.c_str());
    }
  }
  if (cpu > longest_pass_ms_) {
    longest_pass_ms_ = cpu;
    longest_pass_action_ = scope_what_;
  }
  if (cpu > options_.pass_limit_ms) {
    char text[160];
    std::snprintf(text, sizeof text, "a main-loop pass took %.1f ms of CPU (%.1f ms wall), limit %d ms", cpu, wall,
                  options_.pass_limit_ms);
    fail("alive and quick", text);
  }
  // Opening a page is part of the action that opened it (the player claims itself).
  if (const PageId shown = shown_page(); shown != scope_page_) {
    scope_page_ = shown;
    scope_add_page(scope_);
  }
  if (page_current_id() == PAGE_PLAYER || player_claimed()) player_until_ = after_ms(2500);
  // The mode a recall or save in flight works on, as the program holds it.
  if (recall_pending) note_mode_operation(false, recall_pending);
  if (save_pending && !saving_) {
    ++epoch_;
    changed_since_save_.reset();
  }
  saving_ = save_pending != 0;
  // The mode a scene transfer works on: its text may show after the operator chose another.
  if (scene_job_running()) scene_mode_ = scene_job.mode;
  if (save_pending) note_mode_operation(true, save_pending);
  check_wire();
  note_queued();
  const PageId page = page_current_id();
  page_seen_[page] = true;
  page_seen_[shown_page()] = true;
  page_seen_[PAGE_NONE] = false;
}

void Monkey::run_for(int ms) {
  const auto end = after_ms(ms);
  do step();
  while (MonkeyClock::now() < end);
}

// Invariant 1: every CMD_PARAM_SET pair that leaves targets an id the last action may
// change; a repeat of an id sent within scope shortly before is its retry.
void Monkey::check_wire() {
  const auto now = MonkeyClock::now();
  for (const SentPair& p : wire_take_sent()) {
    ++writes_checked_;
    if (p.id >= 0 && p.id <= PARAM_LAST) changed_since_save_.set(static_cast<size_t>(p.id));
    if (options_.verbose) std::printf("     > %s = %u\n", scope_id_text(p.id).c_str(), p.value);
    if (p.id < 0 || p.id > PARAM_LAST) {
      fail("write scope", "a write of id " + std::to_string(p.id) + " beyond the store");
      continue;
    }
    // The player's claim timer renews and drops the claim once a second by itself.
    const bool claim = p.id == PARAM_MEDIA_IN_USE && now < player_until_;
    if (p.id == PARAM_FACTORY_RESET) reset_until_ = now + std::chrono::milliseconds(15000);
    if (claim || scope_.test(static_cast<size_t>(p.id)) || queued_in_scope_.test(static_cast<size_t>(p.id))) {
      legit_until_[p.id] = now + std::chrono::milliseconds(3000);
      legit_acks_[p.id] = wire_acknowledgements(p.id);
      legit_value_[p.id] = p.value;
      continue;
    }
    if (now < legit_until_[p.id] || legit_acks_[p.id] == wire_acknowledgements(p.id)) continue;
    // The same change sent again (a parked write when a silent device is heard again):
    // nothing newer replaced it in the store since it was sent in scope.
    if (legit_value_[p.id] == p.value && param_get(static_cast<ParamId>(p.id)) == p.value) continue;
    const bool held = held_keys_.test(static_cast<size_t>(p.id)) && (silent_ || now < held_keys_until_);
    if (held || (now < linger_until_ && linger_.test(static_cast<size_t>(p.id)))) {
      legit_until_[p.id] = now + std::chrono::milliseconds(3000);
      legit_acks_[p.id] = wire_acknowledgements(p.id);
      continue;
    }
    char text[256];
    std::snprintf(text, sizeof text, "the program wrote %s = %u (0x%04X), outside the scope of the last action: %s",
                  scope_id_text(p.id).c_str(), p.value, p.value, scope_what_.c_str());
    fail("write scope", text);
    legit_until_[p.id] = now + std::chrono::milliseconds(3000);  // one report per write and its retries
  }
}

// A change queued while the device cannot take it (offline, silent, a full read running)
// leaves when the device is heard again, maybe actions later: it keeps the scope of the
// action that made it, for as long as it stays queued or parked.
void Monkey::note_queued() {
  const bool lingering = MonkeyClock::now() < linger_until_;
  IdSet queued;
  if (write_queue.not_empty || write_parking.any)
    for (int w = 0; w < QUEUE_WORDS; ++w)
      for (uint32_t bits = write_queue.bits[w] | write_parking.bits[w]; bits; bits &= bits - 1) {
        const auto id = static_cast<size_t>(w * 32 + __builtin_ctz(bits));
        if (id < PARAM_COUNT) queued.set(id);
      }
  queued_in_scope_ = (queued_in_scope_ | (queued & (lingering ? scope_ | linger_ : scope_))) & queued;
}

// Invariant 3: a success text appears only when the stand-in has done the work.
void Monkey::check_texts() {
  // Toasts and the busy box count while shown; a copy section's status keeps its text
  // while the page is away, so only a change of it is news.
  std::vector<std::pair<const char*, std::string>> shown;
  if (Box* t = toast_label(); t && t->isVisible()) shown.emplace_back("toast", t->text().toStdString());
  if (busy_overlay_visible() && busy_overlay_label())
    shown.emplace_back("busy", busy_overlay_label()->text().toStdString());
  for (int s = 0; s < COPY_SECTIONS; ++s)
    if (Label* l = copy_status(s)) shown.emplace_back(s ? "copy out" : "copy in", l->text().toStdString());
  std::vector<std::string> now;
  for (const auto& [where, text] : shown) {
    const std::string key = std::string(where) + "|" + text;
    now.push_back(key);
    if (std::find(seen_texts_.begin(), seen_texts_.end(), key) == seen_texts_.end()) success_seen(text);
  }
  seen_texts_ = now;
}

void Monkey::success_seen(const std::string& text) {
  auto is = [&](const char* key) { return text.find(tr(key)) != std::string::npos; };
  const bool copy = is(COPY_DONE), recall = is(RECALL_DONE), save = is(SAVE_DONE) && !is("保存成功!\n重启设备后生效!"),
             exported = is(EXPORT_DONE), imported = is(IMPORT_DONE);
  if (!copy && !recall && !save && !exported && !imported) return;
  ++successes_checked_;
  const std::string what = "\"" + text + "\" after: " + scope_what_;
  // An export's file is written by the time its text shows (the text may come late, when
  // the modes page is shown again): the file is checked, the stand-in only when it still
  // holds the mode as it was exported.
  const bool mode_unchanged = scene_epoch_ == epoch_;
  if (exported && (!session.sim_running() || !mode_unchanged)) {
    std::ifstream in(scene_file_, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto scene = std::make_unique<SceneContents>();
    if (scene_document_parse(scene_file_text(bytes).c_str(), scene.get()) != SCENE_OK)
      fail("no success without the work", what + "\n  the file '" + scene_file_ + "' is no scene (" +
                                              std::to_string(bytes.size()) + " bytes)");
    return;
  }
  // A factory reset just sent replaced the mixer's values as a whole: nothing to compare.
  if (MonkeyClock::now() < reset_until_) return;
  // Without a device (Demo) a copy is the program's own business: nothing to compare.
  if (copy && !device_chosen()) return;
  // The stand-in's live values (and the mode's) right now, or as it went off just now.
  std::vector<uint16_t> live, mode;
  if (!session.sim_running()) {
    if (MonkeyClock::now() >= off_grace_until_ || off_live_.size() != PARAM_COUNT) {
      fail("no success without the work", what + "\n  while the stand-in is switched off");
      return;
    }
    live = off_live_;
  } else {
    const size_t from = session.sim().output().size();
    if (!session.sim_command("dump") || !parse_dump(session.sim().output(), from, "store ", &live)) {
      fail("no success without the work",
           what + "\n  the stand-in does not answer (silent: " + (silent_ ? "yes" : "no") + ")");
      return;
    }
  }
  auto differing = [&](const std::vector<uint16_t>& a, const uint16_t* b, const IdSet& only) {
    std::string list;
    int n = 0;
    for (int id = PARAM_METER_LAST + 1; id <= PARAM_LAST; ++id) {
      if (!only.test(static_cast<size_t>(id)) || disturbed_.test(static_cast<size_t>(id)) || a[id] == b[id]) continue;
      if (++n <= 6) list += "\n  " + scope_id_text(id) + ": stand-in " + std::to_string(a[id]) + ", expected " +
                            std::to_string(b[id]);
    }
    return n ? std::to_string(n) + " ids differ:" + list : std::string();
  };
  IdSet all;
  all.set();
  all.reset(PARAM_MODE);
  all.reset(PARAM_PANEL_LOCK);
  all.reset(PARAM_MEDIA_IN_USE);
  if (copy) {
    // The copied records must have reached the stand-in: its values equal the program's.
    // The targets are those ticked when "复制" was pressed: the page may be gone since.
    const std::string d = differing(live, param_store, copy_targets_);
    if (!d.empty()) fail("no success without the work", what + "\n  the copy did not reach the stand-in: " + d);
    return;
  }
  if (recall) mode_number_ = recall_number_;
  if (save) mode_number_ = save_number_;
  if (mode_number_ < 1) return;
  // Without a device (Demo) a scene file is the program's own state, not the stand-in's.
  if ((exported || imported) && !device_chosen()) return;
  if ((exported || imported) && scene_mode_ >= 1) mode_number_ = scene_mode_;
  if (recall && live[PARAM_MODE] != mode_number_)
    fail("no success without the work", what + "\n  the stand-in's current mode is " + std::to_string(live[PARAM_MODE]) +
                                            ", not " + std::to_string(mode_number_));
  const size_t mfrom = session.sim().output().size();
  if (!session.sim_running() || !session.sim_command("dump mode " + std::to_string(mode_number_)) ||
      !parse_dump(session.sim().output(), mfrom, "modestore ", &mode))
    return;
  if (save) {
    // What changed on the stand-in after the save began is not the mode's business.
    const std::string d = differing(mode, live.data(), all & ~changed_since_save_);
    if (!d.empty()) fail("no success without the work", what + "\n  mode " + std::to_string(mode_number_) +
                                                        " does not hold the live values: " + d);
  }
  // An import changes a mode of the stand-in: files exported before it are older.
  if (imported) ++epoch_;
  if (exported || imported) {
    std::ifstream in(scene_file_, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto scene = std::make_unique<SceneContents>();
    const SceneCheck check = scene_document_parse(scene_file_text(bytes).c_str(), scene.get());
    if (check != SCENE_OK) {
      fail("no success without the work", what + "\n  the file '" + scene_file_ + "' is no scene (" +
                                              std::to_string(bytes.size()) + " bytes)");
      return;
    }
    const std::string d = differing(mode, scene->values, all);
    if (!d.empty())
      fail("no success without the work", what + "\n  mode " + std::to_string(mode_number_) + " and the file differ: " + d);
  }
}

// Invariant 2, at a quiet point: the screen shows the store, the store holds the stand-in's.
void Monkey::quiet_point() {
  if (silent_ || restarting_ || locked_ || !session.sim_running()) return;
  // The player's claim is renewed, and dropped, by the program's own timer while this waits.
  const bool settled = session.wait_until(
      [this] {
        if (player_claimed()) player_until_ = after_ms(2500);
        // Parked writes are still on their way: they leave when the device is next heard.
        return link_online && dump_complete && !g_awaiting_read && !write_queue.not_empty && !write_parking_holds() &&
               !read_queue.not_empty && !recall_pending && !save_pending && !busy_overlay_visible();
      },
      4000);
  if (!settled) return;
  run_for(150);
  if (!link_online || g_awaiting_read || write_queue.not_empty || write_parking_holds() || read_queue.not_empty) return;
  check_wire();
  const size_t from = session.sim().output().size();
  std::vector<uint16_t> live;
  if (!session.sim_command("dump") || !parse_dump(session.sim().output(), from, "store ", &live)) return;
  ++quiet_points_;
  std::string list;
  int n = 0;
  for (int id = PARAM_METER_LAST + 1; id <= PARAM_LAST; ++id) {
    // 2270..2278: who holds the media player, which the device tells each client its own way.
    if ((id >= 2270 && id <= PARAM_MEDIA_IN_USE) || id == PARAM_DUMP_END || disturbed_.test(static_cast<size_t>(id))) continue;
    if (id == PARAM_PANEL_LOCK && MonkeyClock::now() < lock_settles_) continue;
    if (live[id] == param_store[id]) continue;
    if (++n <= (options_.verbose ? 40 : 8))
      list += "\n  " + scope_id_text(id) + ": program " + std::to_string(param_store[id]) + ", stand-in " +
              std::to_string(live[id]) + (wire_ever_sent(id) ? (wire_acknowledged(id) ? " (written, acknowledged)"
                                                                                       : " (written, unacknowledged)")
                                                             : "");
  }
  if (n) fail("screen = store = mixer", std::to_string(n) + " store values differ from the stand-in's:" + list);

  // What the processing page shows against the store.
  std::string shown;
  auto compare_box = [&](ValueBox* box, ParamId id) {
    if (!box || !box->isVisible() || id == PARAM_NONE) return;
    const std::string want = format_param(id);
    if (want != box->state.value)
      shown += "\n  " + std::string(box->state.title) + " of " + scope_id_text(id) + ": shows \"" + box->state.value +
               "\", store formats \"" + want + "\"";
  };
  const PageId page = page_current_id();
  if (page == PAGE_INPUT && input_parts() && input_channel() >= 0) {
    const InputParts* p = input_parts();
    const int c = input_channel();
    const bool stereo_left = c == 8 || c == 10 || c == 24;
    compare_box(p->preamp, stereo_left ? PARAM_NONE : input_param(c, 4));
    compare_box(p->balance, input_param(c, 7));
    compare_box(p->phase, input_param(c, 5));
    for (int i = 0; i < INPUT_SEND_COUNT; ++i) {
      const int slot = INPUT_SEND_SLOTS[i];
      compare_box(p->sends[i], stereo_left && slot == 18 ? input_param(c + 1, 18) : input_param(c, slot));
    }
  } else if (page == PAGE_HOME) {
    for (int i = 0; i < HOME_STRIP_COUNT; ++i) {
      const HomeStrip* h = home_strip(HOME_STRIPS[i].kind, HOME_STRIPS[i].channel);
      if (!h || !h->fader) continue;
      const ParamId id = strip_fader_param(HOME_STRIPS[i].kind, HOME_STRIPS[i].channel);
      const int want = value_to_position(14, value_to_display(14, param_get(id)));
      if (fader_value(h->fader) != want)
        shown += "\n  overview fader of " + scope_id_text(id) + ": at " + std::to_string(fader_value(h->fader)) +
                 ", store " + std::to_string(want);
    }
  }
  if (!shown.empty()) fail("screen = store = mixer", "the screen does not show the store:" + shown);
  check_secrets();
  session.sim().forget_output();
}

// Invariant 4: no typed secret in the console (also as a hex frame dump), in a file of the
// program's folder, or in a text on the screen.
void Monkey::check_secrets() {
  if (secrets_.empty()) return;
  const std::string console = session.console_text();
  std::vector<std::string> texts;
  collect_texts(window_main(), texts);
  std::string files;
  std::error_code ignored;
  for (const auto& e : std::filesystem::recursive_directory_iterator(session.scratch(), ignored)) {
    if (!e.is_regular_file() || e.path().extension() == ".scn") continue;
    std::ifstream in(e.path(), std::ios::binary);
    files += std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Frame dumps ("S: "/"R: " lines) are hex digits and a tick stamp: a secret of digits
  // can turn up there by chance, so it is looked for as text only in the other lines, and
  // in the dumps as the hex of its bytes.
  std::string said;
  std::istringstream lines(console);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("S: ", 0) != 0 && line.rfind("R: ", 0) != 0) said += line + "\n";
  for (const std::string& s : secrets_) {
    const std::string hex = hex_upper(s);
    if (said.find(s) != std::string::npos) fail("secrets", "the secret \"" + s + "\" was printed on the console");
    else if (console.find(hex) != std::string::npos)
      fail("secrets", "the secret \"" + s + "\" is in a frame dump on the console");
    if (files.find(s) != std::string::npos) fail("secrets", "the secret \"" + s + "\" is in a file of the program");
    for (const std::string& t : texts)
      if (t.find(s) != std::string::npos) {
        fail("secrets", "the secret \"" + s + "\" is shown on the screen: \"" + t.substr(0, 80) + "\"");
        break;
      }
  }
  // Each secret is reported once.
  secrets_.clear();
}

// ---- disturbances from the stand-in ----

void Monkey::disturb() {
  ++disturbances_;
  const int kind = between(0, 99);
  auto note_sim = [&](const std::string& what) { note("   ~ stand-in: " + what); };
  if (restarting_) return;
  if (kind < 40) {
    // Another client moves a fader, a switch or a monitor send.
    static const int KINDS[] = {KIND_INPUT, KIND_OUTPUT, KIND_EFFECT};
    const int k = KINDS[between(0, 2)];
    const int channel = between(0, k == KIND_INPUT ? 25 : k == KIND_OUTPUT ? 9 : 1);
    const int which = between(0, 2);
    const ParamId id = which == 0 ? strip_fader_param(k, channel) : which == 1 ? strip_on_param(k, channel)
                                                                                 : strip_monitor_param(k, channel);
    const uint16_t value = which == 0 ? fader_word(param_get(id), static_cast<uint16_t>(between(0, 1200)))
                           : which == 1 ? static_cast<uint16_t>(between(0, 1))
                                        : monitor_word(k, chance(50), param_get(id));
    if (id == PARAM_NONE) return;
    note_disturbed(id);
    changed_since_save_.set(id);
    sim("push " + std::to_string(id) + " " + std::to_string(value));
    note_sim("push " + scope_id_text(id) + " = " + std::to_string(value));
  } else if (kind < 45) {
    sim("push " + std::to_string(PARAM_HEADPHONE) + " " + std::to_string(between(0, 1200)));
    note_disturbed(PARAM_HEADPHONE);
    note_sim("push headphone level");
  } else if (kind < 49) {
    const int n = between(1, 16);
    sim("push " + std::to_string(PARAM_MODE) + " " + std::to_string(n));
    // Over a lossy link its one push may be lost.
    note_disturbed(PARAM_MODE);
    changed_since_save_.set(PARAM_MODE);
    note_sim("another client recalls mode " + std::to_string(n));
  } else if (kind < 59 && !silent_) {
    const int ms = between(200, 7000);
    silent_ = true;
    silent_until_ = after_ms(ms);
    sim("silent on");
    note_sim("silent for " + std::to_string(ms) + " ms");
  } else if (kind < 67 && !locked_) {
    const int ms = between(500, 4000);
    locked_ = true;
    lock_until_ = after_ms(ms);
    sim("lock on");
    note_sim("panel locked for " + std::to_string(ms) + " ms");
  } else if (kind < 77) {
    const bool in = chance(50);
    sim(in ? "disk in" : "disk out");
    note_sim(in ? "USB disk in" : "USB disk out");
  } else if (kind < 87) {
    const bool claim = chance(50);
    sim(claim ? "claim" : "release");
    note_sim(claim ? "another client claims the player" : "another client releases the player");
  } else if (kind < 92) {
    // Long enough for the program to notice (5.1 s without an answer) and read afresh.
    const int ms = between(5500, 8000);
    const size_t from = session.sim().output().size();
    if (!session.sim_command("dump") || !parse_dump(session.sim().output(), from, "store ", &off_live_)) off_live_.clear();
    off_grace_until_ = after_ms(1500);
    restarting_ = true;
    restart_until_ = after_ms(ms);
    silent_ = locked_ = false;
    session.sim_restart_begin();
    ++epoch_;
    note_sim("switched off for " + std::to_string(ms) + " ms");
  } else {
    static const char* const NETWORKS[] = {"", "Studio", "Studio,Backstage 5G", "Cafe Gäste"};
    sim(std::string("wifi ") + NETWORKS[between(0, 3)]);
    note_sim("wifi networks change");
  }
}

void Monkey::end_disturbances() {
  const auto now = MonkeyClock::now();
  if (silent_ && now >= silent_until_) {
    silent_ = false;
    held_keys_until_ = after_ms(2000);
    sim("silent off");
    note("   ~ stand-in: answers again");
  }
  if (locked_ && now >= lock_until_) {
    locked_ = false;
    lock_settles_ = after_ms(3000);
    sim("lock off");
    note("   ~ stand-in: panel unlocked");
  }
  if (restarting_ && now >= restart_until_) {
    restarting_ = false;
    if (!session.sim_restart_end()) fail("alive and quick", "the stand-in did not start again");
    else note("   ~ stand-in: switched on again (factory state)");
    // A fresh mixer holds other values: the program learns them at its next full read.
    disturbed_.set();
  }
}

// Over a lossy link, or from a stand-in that is silent, a push may be lost: the id may
// differ until a full read that began after it has finished.
void Monkey::note_disturbed(int id) {
  if (options_.drop_percent <= 0 && !silent_) return;
  disturbed_.set(static_cast<size_t>(id));
  if (read_finish_armed || g_awaiting_read) disturbed_in_read_.set(static_cast<size_t>(id));
}

void Monkey::note(const std::string& line) {
  // Not an action: no scope of its own, the last action's stays.
  history_.push_back(line);
  if (history_.size() > HISTORY) history_.pop_front();
  if (options_.verbose) std::printf("%s\n", line.c_str());
}

void Monkey::pick_action() {
  int total = 0;
  for (int i = 0; i < MONKEY_ACTION_COUNT; ++i) total += MONKEY_ACTIONS[i].weight;
  for (int tries = 0; tries < 10; ++tries) {
    int pick = between(0, total - 1);
    int i = 0;
    while (pick >= MONKEY_ACTIONS[i].weight) pick -= MONKEY_ACTIONS[i++].weight;
    if (MONKEY_ACTIONS[i].run(*this)) return;
  }
  step();
}

bool Monkey::run() {
  g_monkey = this;
  wire_install();
  std::filesystem::create_directories(session.scratch() + "/scenes");
  {
    // A file that is no scene, for the import.
    std::ofstream garbage(scene_path("garbage.scn"), std::ios::binary);
    garbage << "{\"not\": \"a scene\"}\x01\x02";
  }
  // Over a lossy link the scan's one answer may be lost: refresh, as an operator would.
  for (int attempt = 0; attempt < 6; ++attempt) {
    DeviceListDialog* d = device_list_dialog();
    if (session.wait_until([&] { return (d = device_list_dialog()) && obj_child_count(d->list) > 0; }, 1500)) break;
    if (d) session.click(d->refresh);
  }
  ConnectTimes times;
  std::string error;
  if (!program_connect(session, 20000, &times, &error)) {
    fail("alive and quick", "could not connect: " + error + "\nthe program printed:\n" + session.console_text());
    return false;
  }
  scope_note_read_finished();
  page_seen_[page_current_id()] = true;
  g_overlay_hide = ui_handlers.loading_overlay_hide;
  ui_handlers.loading_overlay_hide = overlay_hide_noted;
  g_set_online = ui_handlers.top_bar_set_online;
  ui_handlers.top_bar_set_online = set_online_noted;

  const auto end = after_ms(options_.seconds * 1000);
  next_disturbance_ = after_ms(between(1000, 4000));
  next_quiet_ = after_ms(QUIET_EVERY_MS);
  while (MonkeyClock::now() < end) {
    // A text that came up during a quiet point is judged before the stand-in is disturbed.
    check_texts();
    if (MonkeyClock::now() >= next_disturbance_) {
      disturb();
      next_disturbance_ = after_ms(between(1500, 6000));
    }
    end_disturbances();
    if (g_read_finished) {
      g_read_finished = false;
      note("   ~ program: full read finished");
      if (!restarting_) {
        disturbed_ = disturbed_in_read_;
        disturbed_in_read_.reset();
      }
    }
    pick_action();
    check_texts();
    if (MonkeyClock::now() >= next_quiet_) {
      note("(quiet point)");
      quiet_point();
      next_quiet_ = after_ms(QUIET_EVERY_MS);
    }
  }
  // The end: every disturbance over, one last quiet point.
  silent_until_ = lock_until_ = restart_until_ = MonkeyClock::now();
  end_disturbances();
  note("(the end)");
  session.wait_until([] { return link_online && dump_complete; }, 12000);
  run_for(300);
  quiet_point();
  check_secrets();
  return true;
}

std::string monkey_summary(const Monkey& m) {
  char text[160];
  std::snprintf(text, sizeof text, "monkey: %ld actions over %d pages, %ld invariant breaks", m.actions(),
                m.pages_seen(), m.breaks());
  return text;
}
