#pragma once
#include <cstdint>

#include "core/tools/scene_file.h"

// The chunked exchange of one stored mode with the device, driven by a 10 ms tick.
// Export reads the values (43 chunks of 60 and one of 27), the 40 strip names and the
// name; import writes them the same way and then commits. Each request goes out after
// the previous one was answered, is sent again every 100 ms (the commit every 500 ms),
// and 3 s without an accepted answer ends the job with failure.

enum SceneJobKind : uint8_t { SCENE_EXPORT, SCENE_IMPORT };

enum SceneJobStage : uint8_t {
  SCENE_STAGE_IDLE,
  SCENE_STAGE_VALUES,
  SCENE_STAGE_TEXTS,
  SCENE_STAGE_NAME,
  SCENE_STAGE_COMMIT,  // import only
};

enum SceneJobEvent : uint8_t { SCENE_JOB_RUNNING, SCENE_JOB_SUCCESS, SCENE_JOB_FAILURE };

struct SceneJob {
  SceneJobKind kind;
  SceneJobStage stage;
  int mode;
  int index;  // start id of the value chunk, or strip name index
  uint32_t last_send_ms;
  uint32_t last_answer_ms;
};

extern SceneJob scene_job;

constexpr int SCENE_CHUNK = 60;
constexpr uint32_t SCENE_RESEND_MS = 100;
constexpr uint32_t SCENE_COMMIT_RESEND_MS = 500;
constexpr uint32_t SCENE_SILENCE_MS = 3000;
constexpr uint32_t SCENE_TICK_MS = 10;

bool scene_job_running();
// Starts reading mode n (1..16) into the transfer buffer; false while a job runs.
bool scene_export_begin(int n, uint32_t now_ms);
// Starts writing `contents` into mode n; false while a job runs.
bool scene_import_begin(int n, const SceneContents& contents, uint32_t now_ms);
// One tick: sends, resends, advances; the job ends (stage idle) on success or failure.
SceneJobEvent scene_job_tick(uint32_t now_ms);
// What the export read (valid after its success).
void scene_export_contents(SceneContents* out);
