/*
 * Builds the message shown after an undo or redo, and the label of a single parameter.
 * history_text chooses its body from the outcome: nothing written, one value moved, or several
 * values. It then adds the count of ids left alone and wraps the result in the undo or redo
 * prefix. Labels join a strip name with a slot name, which is found in the tables by strip kind
 * and slot.
 */
#include "core/model/history_text.h"

#include <cstdarg>
#include <cstdio>

#include "core/model/effects.h"
#include "core/model/param_descriptor.h"
#include "core/model/param_layout.h"
#include "core/model/value_format.h"
#include "core/text/translate.h"

namespace {

// A null key ends each table, so a new entry must go before the last one. Slot 0 is a valid slot
// and cannot serve as the end mark.
struct SlotName {
  int slot;
  const char* key;
};

// Named slots per strip kind; numbered ones (sends, EQ bands, effect parameters) are
// worked out in slot_key.
const SlotName INPUT_NAMES[] = {
    {1, "幻象电源"},     {2, "噪声门开关"},     {3, "噪声门阈值"},     {4, "前级增益"},     {5, "极性"},
    {6, "通道开关"},     {7, "声像"},           {8, "推子"},           {19, "监听发送(左)"}, {20, "监听发送(右)"},
    {25, "限幅开关"},    {26, "限幅比例"},      {27, "限幅启动时间"},  {28, "限幅释放时间"}, {29, "限幅阈值"},
    {31, "限幅增益"},    {32, "均衡开关"},      {34, "高通类型"},      {35, "高通频率"},     {36, "低通类型"},
    {37, "低通频率"},    {-1, nullptr},
};
const SlotName OUTPUT_NAMES[] = {
    {0, "推子"},         {1, "极性"},           {2, "通道开关"},       {3, "移频器"},        {5, "延迟时间"},
    {6, "限幅开关"},     {7, "限幅比例"},       {8, "限幅启动时间"},   {9, "限幅释放时间"},  {10, "限幅阈值"},
    {11, "限幅增益"},    {12, "监听发送(左)"},  {13, "监听发送(右)"},  {14, "均衡开关"},     {16, "高通类型"},
    {17, "高通频率"},    {18, "低通类型"},      {19, "低通频率"},      {-1, nullptr},
};
const SlotName EFFECT_NAMES[] = {
    {0, "推子"},         {1, "通道开关"},       {12, "监听发送(左)"},  {13, "监听发送(右)"}, {14, "均衡开关"},
    {16, "高通类型"},    {17, "高通频率"},      {18, "低通类型"},      {19, "低通频率"},     {40, "效果类型"},
    {-1, nullptr},
};
const SlotName DCA_NAMES[] = {
    {0, "推子"}, {1, "通道开关"}, {2, "监听开关"}, {3, "成员"}, {4, "成员"}, {-1, nullptr},
};

// A numbered run of slots: slots first .. first + count * width - 1, numbered from 1.
struct SlotRun {
  // A negative first ends the list of runs.
  int first;
  int count;
  int width;
  const char* keys[4];  // one per slot of a group
};
const SlotRun INPUT_RUNS[] = {
    {9, 10, 1, {"发送%d"}},
    {21, 2, 1, {"效果发送%d"}},
    {38, 4, 4, {"均衡%d 类型", "均衡%d 频率", "均衡%d 增益", "均衡%d Q值"}},
    {-1, 0, 0, {}},
};
const SlotRun OUTPUT_RUNS[] = {
    {20, 7, 4, {"均衡%d 类型", "均衡%d 频率", "均衡%d 增益", "均衡%d Q值"}},
    {-1, 0, 0, {}},
};
const SlotRun EFFECT_RUNS[] = {
    {2, 10, 1, {"发送%d"}},
    {20, 4, 4, {"均衡%d 类型", "均衡%d 频率", "均衡%d 增益", "均衡%d Q值"}},
    {41, 2, 1, {"效果参数%d"}},
    {-1, 0, 0, {}},
};
const SlotRun DCA_RUNS[] = {{-1, 0, 0, {}}};

// Returns a copy, cut to 255 bytes, so results do not share storage. Translated formats reach it
// at run time, so a translation must keep the same conversions in the same order.
std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printed(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// The slot's name in the current language.
std::string slot_text(int kind, int slot) {
  const SlotName* names = kind == KIND_INPUT    ? INPUT_NAMES
                          : kind == KIND_OUTPUT ? OUTPUT_NAMES
                          : kind == KIND_EFFECT ? EFFECT_NAMES
                                                : DCA_NAMES;
  const SlotRun* runs = kind == KIND_INPUT    ? INPUT_RUNS
                        : kind == KIND_OUTPUT ? OUTPUT_RUNS
                        : kind == KIND_EFFECT ? EFFECT_RUNS
                                              : DCA_RUNS;
  // Single names are tried before the runs, so a slot listed in both would take its single name.
  for (const SlotName* n = names; n->key; ++n)
    if (n->slot == slot) return tr(n->key);
  for (const SlotRun* r = runs; r->first >= 0; ++r) {
    const int offset = slot - r->first;
    if (offset < 0 || offset >= r->count * r->width) continue;
    // Input slot 43 has offset 5 in the run that starts at 38 with width 4: 5 % 4 picks the second
    // key (频率) and 5 / 4 + 1 gives band 2.
    return printed(tr(r->keys[offset % r->width]), offset / r->width + 1);
  }
  return printed(tr("参数%d"), slot);
}

std::string what(ParamId id) {
  // The kind is tested first because slot_text treats a kind it does not recognise as a DCA.
  const int kind = param_kind(id);
  if (kind >= KIND_INPUT && kind <= KIND_DCA) return slot_text(kind, param_slot(id));
  if (id == PARAM_HEADPHONE) return tr("耳机音量");
  return printed(tr("参数%d"), id);
}

// Ids outside the strip kinds give an empty text, and joined then leaves out the space as well.
std::string strip_text(ParamId id) {
  const int kind = param_kind(id);
  return kind >= KIND_INPUT && kind <= KIND_DCA ? strip_display_name(kind, param_channel(id)) : "";
}

std::string joined(const std::string& a, const std::string& b) { return a.empty() ? b : a + " " + b; }

// A raw value as the pages show it (effect parameters as their engine's type shows them).
std::string value_text(ParamId id, uint16_t raw) {
  const int type = param_value_type(id);
  // Assigning to a std::string copies the text out of the shared format buffer. history_text needs
  // this, as it holds the old and the new value at the same time.
  std::string text = type == 24   ? format_effect_a(param_effect_type(id), raw)
                     : type == 25 ? format_effect_b(param_effect_type(id), raw)
                                  : format_value(type, raw);
  // Line breaks in a formatted value become spaces so that it fits inside the message's sentence.
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

// Whether every change of the step moved the same value (one value carried to its
// partner, twins and linked strips).
bool one_value(const HistoryStep& step) {
  // The step must have at least one change; history_text handles the empty step before calling
  // this.
  const HistoryChange& first = step.changes.front();
  for (const HistoryChange& c : step.changes)
    if (c.before != first.before || c.after != first.after) return false;
  return true;
}

}  // namespace

std::string param_label(ParamId id) { return joined(strip_text(id), what(id)); }

std::string history_text(const HistoryOutcome& outcome, bool undo) {
  const HistoryStep& step = outcome.step;
  const char* prefix = tr(undo ? "撤销: %s" : "重做: %s");
  std::string body;
  // Nothing was written, so there is no first change to name; outcome.first still identifies the
  // step.
  if (step.changes.empty()) {
    const std::string subject = step.name ? joined(strip_text(outcome.first), tr(step.name)) : param_label(outcome.first);
    body = printed(tr("%s 已在别处修改，未动"), subject.c_str());
  } else if (one_value(step)) {
    const HistoryChange& c = step.changes.front();
    // The text follows the direction of the write: for a change from 10 to 20, undo shows 20 → 10
    // and redo shows 10 → 20.
    const std::string from = value_text(c.id, undo ? c.after : c.before);
    const std::string to = value_text(c.id, undo ? c.before : c.after);
    body = param_label(c.id) + " " + from + " → " + to;
  } else {
    const ParamId first = step.changes.front().id;
    // The gesture's name replaces only the slot name; the strip still comes from the first id
    // written.
    const std::string subject = joined(strip_text(first), step.name ? tr(step.name) : what(first));
    body = printed(tr("%s (%d个值)"), subject.c_str(), static_cast<int>(step.changes.size()));
  }
  // Skipped for an empty step, whose body already says that the values were changed elsewhere.
  if (!step.changes.empty() && outcome.kept > 0) body += printed(tr("（另有%d个值已在别处修改，未动）"), outcome.kept);
  return printed(prefix, body.c_str());
}

std::string history_text_empty(bool undo) { return tr(undo ? "没有可撤销的操作" : "没有可重做的操作"); }
