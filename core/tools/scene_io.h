#pragma once
#include <memory>
#include <string>

// Reading and writing scene files on a worker thread. Each worker hands its result to the
// UI thread through a one-slot hand-over: the worker puts a newly allocated result into
// the slot (freeing one that was never taken), the UI thread's poll takes it (leaving the
// slot empty). The slot is exchanged atomically, so a result is taken whole and once.

enum SceneIoStatus : uint8_t {
  SCENE_IO_OK,
  SCENE_IO_UNREADABLE,  // cannot be opened or read
  SCENE_IO_TOO_LARGE,   // above SCENE_FILE_MAX_BYTES: refused before reading
  SCENE_IO_UNWRITABLE,  // cannot be written (no permission, a folder, the disk full)
};

struct SceneLoaded {
  SceneIoStatus status;
  std::string text;  // the unscrambled text when OK
};

struct SceneSaved {
  SceneIoStatus status;
  std::string path;
  std::string reason;  // what failed, for the operator
};

// Starts a worker that reads, unscrambles and delivers the file at `path`.
void scene_load_start(const std::string& path);
// Starts a worker that scrambles `text` (its own copy) and writes it to `path` through a
// temporary file in the same folder, renamed over the target only when fully written.
void scene_save_start(const std::string& path, std::string text);

// The UI thread's side: the delivered result, or nullptr when none is waiting.
std::unique_ptr<SceneLoaded> scene_load_take();
std::unique_ptr<SceneSaved> scene_save_take();
// Drops a delivered load that was never taken (a new import starts).
void scene_load_discard();
// Whether a worker still runs or a result waits to be taken.
bool scene_io_busy();

// The same work without a thread (the workers and the command-line tool use these).
SceneLoaded scene_file_read(const std::string& path);
SceneSaved scene_file_write(const std::string& path, const std::string& text);
