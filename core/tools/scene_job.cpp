/*
 * Moves one scene to or from the device as a chain of requests with one step open at a time:
 * values in chunks, texts, name and, for an import, a commit. A begin function prepares the shared
 * scene_transfer buffer and sends the first request. After that scene_job_tick drives everything:
 * it moves on when the current step is answered, repeats the request when the answer is late and
 * gives up after a long silence.
 */
#include "core/tools/scene_job.h"

#include <algorithm>
#include <cstring>

#include "core/link/scene_transfer.h"
#include "core/model/history.h"

SceneJob scene_job{};

namespace {

// The last chunk may be shorter: from id 2600 only 7 of the 2607 values remain, so no more than 7
// are asked for.
int chunk_count(int start) { return std::min(SCENE_CHUNK, PARAM_COUNT - start); }

bool export_job() { return scene_job.kind == SCENE_EXPORT; }

// Builds the request from scene_job alone, so calling it again without advancing repeats the same
// request; the resend relies on this.
void send_current() {
  const int n = scene_job.mode;
  const int i = scene_job.index;
  switch (scene_job.stage) {
    case SCENE_STAGE_VALUES:
      export_job() ? scene_data_read(n, i, chunk_count(i)) : scene_data_write(n, i, chunk_count(i));
      break;
    case SCENE_STAGE_TEXTS:
      export_job() ? scene_text_read(n, i) : scene_text_write(n, i);
      break;
    case SCENE_STAGE_NAME:
      export_job() ? scene_name_read(n) : scene_name_write(n);
      break;
    case SCENE_STAGE_COMMIT:
      scene_commit(n);
      break;
    case SCENE_STAGE_IDLE:
      break;
  }
}

bool answered() {
  const SceneTransfer& t = scene_transfer;
  switch (scene_job.stage) {
    case SCENE_STAGE_VALUES:
      return export_job() ? t.data_read : t.data_written;
    case SCENE_STAGE_TEXTS:
      return export_job() ? t.text_read : t.text_written;
    case SCENE_STAGE_NAME:
      return export_job() ? t.name_read : t.name_written;
    case SCENE_STAGE_COMMIT:
      return t.committed;
    case SCENE_STAGE_IDLE:
      break;
  }
  return false;
}

// Moves to the next request; false when the job is complete.
bool advance() {
  switch (scene_job.stage) {
    case SCENE_STAGE_VALUES:
      // The index counts parameter ids in this stage and text slots in the next, so it goes back
      // to 0 in between.
      scene_job.index += SCENE_CHUNK;
      if (scene_job.index < PARAM_COUNT) return true;
      scene_job.stage = SCENE_STAGE_TEXTS;
      scene_job.index = 0;
      return true;
    case SCENE_STAGE_TEXTS:
      if (++scene_job.index < SCENE_TEXTS) return true;
      scene_job.stage = SCENE_STAGE_NAME;
      scene_job.index = 0;
      return true;
    case SCENE_STAGE_NAME:
      // An export has everything once the name has arrived; an import still has to commit what it
      // wrote.
      if (export_job()) return false;
      scene_job.stage = SCENE_STAGE_COMMIT;
      return true;
    default:
      return false;
  }
}

void begin(SceneJobKind kind, int n, uint32_t now_ms) {
  // Both times start at now, so the silence limit runs from the start even if the device never
  // answers.
  scene_job = {kind, SCENE_STAGE_VALUES, n, 0, now_ms, now_ms};
  send_current();
}

}  // namespace

bool scene_job_running() { return scene_job.stage != SCENE_STAGE_IDLE; }

bool scene_export_begin(int n, uint32_t now_ms) {
  if (scene_job_running() || n < 1 || n > 16) return false;
  SceneTransfer& t = scene_transfer;
  // Cleared so that nothing from an earlier transfer remains in the exported scene.
  std::memset(t.values, 0, sizeof t.values);
  std::memset(t.texts, 0, sizeof t.texts);
  std::memset(t.name, 0, sizeof t.name);
  begin(SCENE_EXPORT, n, now_ms);
  return true;
}

bool scene_import_begin(int n, const SceneContents& contents, uint32_t now_ms) {
  if (scene_job_running() || n < 1 || n > 16) return false;
  SceneTransfer& t = scene_transfer;
  // The contents must be in place before begin, which sends the first write at once and passes no
  // values with it.
  std::memcpy(t.values, contents.values, sizeof t.values);
  std::memcpy(t.texts, contents.texts, sizeof t.texts);
  std::memcpy(t.name, contents.name, sizeof t.name);
  // A scene brought in replaces state the steps so far were taken on.
  history_clear();
  begin(SCENE_IMPORT, n, now_ms);
  return true;
}

SceneJobEvent scene_job_tick(uint32_t now_ms) {
  // An idle job also returns RUNNING, so the end of a job is reported by one tick only; use
  // scene_job_running to tell the two apart.
  if (!scene_job_running()) return SCENE_JOB_RUNNING;
  if (answered()) {
    scene_job.last_answer_ms = now_ms;
    if (!advance()) {
      scene_job.stage = SCENE_STAGE_IDLE;
      return SCENE_JOB_SUCCESS;
    }
    scene_job.last_send_ms = now_ms;
    send_current();
    return SCENE_JOB_RUNNING;
  }
  // Resends do not move last_answer_ms, so they cannot prolong the wait. The unsigned difference
  // stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
  if (now_ms - scene_job.last_answer_ms >= SCENE_SILENCE_MS) {
    scene_job.stage = SCENE_STAGE_IDLE;
    return SCENE_JOB_FAILURE;
  }
  const uint32_t resend = scene_job.stage == SCENE_STAGE_COMMIT ? SCENE_COMMIT_RESEND_MS : SCENE_RESEND_MS;
  if (now_ms - scene_job.last_send_ms >= resend) {
    scene_job.last_send_ms = now_ms;
    send_current();
  }
  return SCENE_JOB_RUNNING;
}

// Copies out of the shared buffer, so call it after the export has succeeded and before another
// job begins and overwrites it.
void scene_export_contents(SceneContents* out) {
  const SceneTransfer& t = scene_transfer;
  std::memcpy(out->values, t.values, sizeof out->values);
  std::memcpy(out->texts, t.texts, sizeof out->texts);
  std::memcpy(out->name, t.name, sizeof out->name);
}
