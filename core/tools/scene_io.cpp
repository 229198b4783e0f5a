/*
 * Reads and writes scene files, either directly or on detached worker threads. A start function
 * passes a heap-allocated job to its worker, which calls the direct function and puts the result
 * into an atomic slot for the UI thread to take. Loads and saves have a slot each, and a counter
 * of unfinished workers lets scene_io_busy cover the time before delivery.
 */
#include "core/tools/scene_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "core/tools/scene_file.h"

namespace {

std::atomic<SceneLoaded*> g_loaded{nullptr};
std::atomic<SceneSaved*> g_saved{nullptr};
std::atomic<int> g_workers{0};  // started and not yet delivered

template <typename T>
void put(std::atomic<T*>* slot, T* result) {
  // The exchange makes this thread the sole owner of the old pointer, so it can be deleted;
  // deleting null does nothing.
  delete slot->exchange(result, std::memory_order_acq_rel);
}

template <typename T>
std::unique_ptr<T> take(std::atomic<T*>* slot) {
  return std::unique_ptr<T>(slot->exchange(nullptr, std::memory_order_acq_rel));
}

struct SaveJob {
  std::string path;
  std::string text;
};

void load_worker(void* arg) {
  // Takes over the allocation made by scene_load_start, so the path is freed when the worker
  // returns.
  std::unique_ptr<std::string> path(static_cast<std::string*>(arg));
  put(&g_loaded, new SceneLoaded(scene_file_read(*path)));
  g_workers.fetch_sub(1, std::memory_order_acq_rel);
}

void save_worker(void* arg) {
  std::unique_ptr<SaveJob> job(static_cast<SaveJob*>(arg));
  put(&g_saved, new SceneSaved(scene_file_write(job->path, job->text)));
  g_workers.fetch_sub(1, std::memory_order_acq_rel);
}

SceneSaved failed(const std::string& path, const char* what, int error) {
  std::string reason = what;
  if (error) reason += std::string(": ") + std::strerror(error);
  return {SCENE_IO_UNWRITABLE, path, reason};
}

}  // namespace

SceneLoaded scene_file_read(const std::string& path) {
  // Starts as unreadable, so the early returns report that without setting it.
  SceneLoaded out{SCENE_IO_UNREADABLE, {}};
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  struct stat st{};
  // Only a regular file has a size that tells how much there is to read.
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    return out;
  }
  if (static_cast<unsigned long long>(st.st_size) > SCENE_FILE_MAX_BYTES) {
    std::fclose(f);
    out.status = SCENE_IO_TOO_LARGE;
    return out;
  }
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  // Fewer bytes than the size promised means a read error or a file that shrank meanwhile; a
  // partial scene is not passed on.
  if (got != bytes.size()) return out;
  out.status = SCENE_IO_OK;
  out.text = scene_file_text(std::move(bytes));
  return out;
}

SceneSaved scene_file_write(const std::string& path, const std::string& text) {
  struct stat st{};
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return failed(path, "is a folder", 0);
  // A short hidden name beside the target, so that the rename stays within one folder
  // (and one file system) and a long target name cannot make it too long.
  const size_t slash = path.rfind('/');
  // For "/a/b.scn" the template is "/a/.scene-XXXXXX"; a path without a slash gives a name in the
  // current folder. mkstemp replaces the X characters in place, so the string then holds the real
  // name.
  std::string name = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".scene-XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) return failed(path, "cannot create", errno);
  std::string bytes = text;
  scene_scramble(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
  size_t done = 0;
  while (done < bytes.size()) {
    // A write may take only part of the bytes, so the loop goes on from where it stopped.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so it is reported as a full disk. The code is saved
      // first because close and unlink may change errno.
      const int error = n < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(name.c_str());
      return failed(path, "cannot write", error);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const int error = errno;
    ::unlink(name.c_str());
    return failed(path, "cannot write", error);
  }
  // mkstemp makes the file private; a scene file is an ordinary document.
  ::chmod(name.c_str(), 0644);
  // The rename swaps the target in one step after the bytes were synced, so an earlier file at
  // this path stays whole until the new one is complete.
  if (std::rename(name.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(name.c_str());
    return failed(path, "cannot replace", error);
  }
  return {SCENE_IO_OK, path, {}};
}

// Detached: nobody waits for a worker, and a finished one leaves nothing behind.
void scene_load_start(const std::string& path) {
  auto* arg = new std::string(path);
  // Counted before the thread exists; otherwise scene_io_busy could answer false between this call
  // and the worker's first step.
  g_workers.fetch_add(1, std::memory_order_acq_rel);
  std::thread(load_worker, arg).detach();
}

void scene_save_start(const std::string& path, std::string text) {
  auto* job = new SaveJob{path, std::move(text)};
  g_workers.fetch_add(1, std::memory_order_acq_rel);
  std::thread(save_worker, job).detach();
}

std::unique_ptr<SceneLoaded> scene_load_take() { return take(&g_loaded); }
std::unique_ptr<SceneSaved> scene_save_take() { return take(&g_saved); }
// The returned pointer is a temporary, so a waiting result is freed right here.
void scene_load_discard() { take(&g_loaded); }

bool scene_io_busy() {
  // A worker delivers before it counts itself out, so no result slips between the two reads.
  return g_workers.load(std::memory_order_acquire) > 0 || g_loaded.load(std::memory_order_acquire) ||
         g_saved.load(std::memory_order_acquire);
}
