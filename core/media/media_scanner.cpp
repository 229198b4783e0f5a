/*
 * Walks the media module's folder tree by asking for one listed item at a time, reporting files
 * through media_callbacks and keeping folders as nodes still to visit. media_scan_start sends the
 * first request and media_scan_item advances the walk with the answers, while media_scan_retry and
 * media_scan_wait_step must be called repeatedly to get past silence and empty folders. All of
 * them work on the one media_scanner record. A folder is listed to its end before its first
 * subfolder is entered, and finished folders are freed along the way. A scan ends in
 * media_scan_finish, whatever the reason.
 */
#include "core/media/media_scanner.h"

#include <cstring>
#include <new>

#include "core/base/clock.h"
#include "core/base/console.h"
#include "core/base/utf8.h"
#include "core/media/media_commands.h"

MediaScanner media_scanner = {};

namespace {

constexpr int MAX_RETRIES = 9;
constexpr uint32_t RETRY_MS = 2000;
constexpr uint32_t EMPTY_WAIT_MS = 100;

MediaNodeAlloc g_alloc = nullptr;

// Returns a node that its parent does not point to yet, or null when allocation fails; the caller
// links it in. A node from g_alloc must come from `new MediaNode`, since free_node releases it
// with delete.
MediaNode* new_node(MediaNode* parent, uint32_t id, uint16_t item, const char* name) {
  MediaNode* node = g_alloc ? g_alloc() : new (std::nothrow) MediaNode;
  if (!node) return nullptr;
  node->parent = parent;
  node->first_child = nullptr;
  node->next_sibling = nullptr;
  node->id = id;
  node->item = item;
  const size_t n = utf8_cut_length(name, std::strlen(name), sizeof node->name - 1);
  std::memcpy(node->name, name, n);
  node->name[n] = 0;
  ++media_scanner.nodes;
  return node;
}

void free_node(MediaNode* node) {
  delete node;
  --media_scanner.nodes;
}

// Frees a node with everything below it and after it among its siblings, without
// recursion (the tree may be deep).
void free_chain(MediaNode* node) {
  while (node) {
    if (node->first_child) {
      MediaNode* child = node->first_child;
      node->first_child = nullptr;
      // Splice the children in front of the node's siblings and go on with them.
      MediaNode* tail = child;
      while (tail->next_sibling) tail = tail->next_sibling;
      // For A with children A1 and A2 and sibling B the chain becomes A, A1, A2, B, so the one
      // loop reaches every level.
      tail->next_sibling = node->next_sibling;
      node->next_sibling = child;
    }
    MediaNode* next = node->next_sibling;
    free_node(node);
    node = next;
  }
}

void request_list(MediaNode* folder) {
  MediaScanner& s = media_scanner;
  s.last_request_ms = tick_ms();
  media_list_folder(folder->id);
}

void request_item(uint16_t item) {
  MediaScanner& s = media_scanner;
  s.last_item = item;
  s.last_request_ms = tick_ms();
  media_query_item(item);
}

// Lists `folder` from its first item.
void enter(MediaNode* folder) {
  MediaScanner& s = media_scanner;
  s.cursor = folder;
  // The old value belongs to another folder's list; if kept, this folder's first child would be
  // appended there.
  s.last_child = nullptr;
  s.files_in_folder = 0;
  s.state = MEDIA_SCAN_FIRST;
  console_info("[INFO] enter folder: %s\n", folder->name);
  request_list(folder);
}

// Leaves the finished cursor: frees it and enters its next sibling, or climbs, freeing each parent
// that has no sibling left, until the root goes and the scan is done. Parents are not listed
// again, because their listing was complete before a child was entered.
void ascend() {
  MediaScanner& s = media_scanner;
  MediaNode* cursor = s.cursor;
  while (!cursor->next_sibling) {
    console_info("[INFO] exit folder: %s\n", cursor->name);
    MediaNode* parent = cursor->parent;
    // Siblings before it are already freed, so the cursor is its parent's first child.
    if (parent) parent->first_child = nullptr;
    // Cleared before the node is freed, or media_scan_finish would free the root a second time.
    if (cursor == s.root) s.root = nullptr;
    free_node(cursor);
    s.cursor = parent;
    if (!parent) {
      media_scan_finish(MEDIA_SCAN_DONE);
      return;
    }
    cursor = parent;
  }
  MediaNode* sibling = cursor->next_sibling;
  // Keeps the remaining tree reachable from the root, so that a stop at any later point still
  // frees all of it.
  if (cursor->parent) cursor->parent->first_child = sibling;
  free_node(cursor);
  enter(sibling);
}

// Adds a folder found in the cursor's listing; false when no node could be had.
bool add_folder(const MediaItem& item, bool first) {
  MediaScanner& s = media_scanner;
  MediaNode* node = new_node(s.cursor, item.id, item.number, item.name);
  if (!node) {
    console_info("[ERROR] alloc node fail!\n");
    // This frees the whole tree, the cursor included, so a caller that gets false must return
    // without touching either.
    media_scan_finish(MEDIA_SCAN_NO_MEMORY);
    return false;
  }
  if (s.last_child) s.last_child->next_sibling = node;
  else s.cursor->first_child = node;
  s.last_child = node;
  console_info(first ? "[INFO] got first folder: %s\n" : "[INFO] got next folder: %s\n", item.name);
  return true;
}

void add_file(const MediaItem& item, bool first) {
  MediaScanner& s = media_scanner;
  console_info(first ? "[INFO] got first file: %s\n" : "[INFO] got next file: %s\n", item.name);
  ++s.songs;
  // "First" means the folder's first file, also when folders were listed before it, so
  // that the page opens a new entry for this folder.
  const bool first_file = s.files_in_folder == 0;
  ++s.files_in_folder;
  if (media_callbacks.on_file_found)
    media_callbacks.on_file_found(s.cursor, item.name, item.id, item.number, first_file);
}

}  // namespace

void media_scan_set_alloc(MediaNodeAlloc alloc) { g_alloc = alloc; }

bool media_scanning() { return media_scanner.running; }

void media_scan_start() {
  MediaScanner& s = media_scanner;
  if (s.running) {
    console_info("[WARNING] scanner is working!\n");
    return;
  }
  // Overwriting the old pointers loses no nodes, since the end of the previous scan freed its
  // tree.
  s = MediaScanner{};
  s.running = true;
  s.root = new_node(nullptr, 0, 0, "ROOT");
  if (!s.root) {
    console_info("[ERROR] alloc node fail!\n");
    media_scan_finish(MEDIA_SCAN_NO_MEMORY);
    return;
  }
  enter(s.root);
}

void media_scan_stop() { media_scan_finish(MEDIA_SCAN_STOPPED); }

void media_scan_finish(int reason) {
  MediaScanner& s = media_scanner;
  free_chain(s.root);
  s.root = nullptr;
  s.cursor = nullptr;
  s.last_child = nullptr;
  console_info("[INFO] finished!\n");
  console_info("[INFO] memory leak count: %d\n", s.nodes);
  console_info("[INFO] song count: %d\n", s.songs);
  // Remembered and cleared before the callback, so the handler finds the scanner idle and may
  // start a new scan. A stop while idle reports nothing.
  const bool was_running = s.running;
  s.running = false;
  s.state = MEDIA_SCAN_FIRST;
  if (was_running && media_callbacks.on_scan_finished) media_callbacks.on_scan_finished(s.songs, reason);
}

void media_scan_item(const MediaItem& item) {
  MediaScanner& s = media_scanner;
  if (!s.running) return;
  // An answer of any kind restarts the count, so the limit applies to consecutive unanswered
  // retries.
  s.retries = 0;
  const bool is_file = item.flags & MEDIA_ITEM_FILE;
  const bool last = item.flags & MEDIA_ITEM_LAST;
  switch (s.state) {
    case MEDIA_SCAN_FIRST:
      if (item.kind == MEDIA_KIND_EMPTY) {
        // No request is pending in this state: media_scan_retry sends nothing, and
        // media_scan_wait_step moves the walk on.
        s.state = MEDIA_SCAN_WAIT;
        s.wait_since_ms = tick_ms();
        return;
      }
      if (is_file) {
        add_file(item, true);
        if (!s.running) return;  // the page may stop the scan from its handler
        if (last) {
          ascend();
        } else {
          s.state = MEDIA_SCAN_NEXT;
          request_item(static_cast<uint16_t>(item.number + 1));
        }
        return;
      }
      if (!add_folder(item, true)) return;
      if (last) {
        enter(s.cursor->first_child);
      } else {
        s.state = MEDIA_SCAN_NEXT;
        request_item(static_cast<uint16_t>(item.number + 1));
      }
      return;
    case MEDIA_SCAN_NEXT:
      if (item.kind == MEDIA_KIND_EMPTY) return;  // only the first answer of a listing says so
      if (is_file) {
        add_file(item, false);
        if (!s.running) return;
      } else if (!add_folder(item, false)) {
        return;
      }
      // Subfolders wait for the end of the listing: if item 1 is folder A and item 2 a file marked
      // last, item 2 is requested first and A is entered after it.
      if (!last) {
        request_item(static_cast<uint16_t>(item.number + 1));
      } else if (s.cursor->first_child) {
        enter(s.cursor->first_child);
      } else {
        ascend();
      }
      return;
    default:
      return;  // waiting: the folder is empty whatever else arrives
  }
}

void media_scan_retry() {
  MediaScanner& s = media_scanner;
  if (!s.running) return;
  // The count rises after each resend, so values 0 to 9 allow ten resends, and at 10 the scan
  // ends.
  if (s.retries > MAX_RETRIES) {
    media_scan_finish(MEDIA_SCAN_NO_ANSWER);
    return;
  }
  if (tick_elapsed(s.last_request_ms) <= RETRY_MS) return;
  if (s.state == MEDIA_SCAN_NEXT) {
    console_info("[INFO] #### retry read item ####\n");
    request_item(s.last_item);
  } else if (s.state == MEDIA_SCAN_FIRST) {
    console_info("[INFO] #### retry enter folder ####\n");
    request_list(s.cursor);
  } else {
    return;
  }
  ++s.retries;
}

void media_scan_wait_step() {
  MediaScanner& s = media_scanner;
  // ascend leaves the waiting state, by entering a sibling or by finishing, so this acts once for
  // each empty folder.
  if (s.running && s.state == MEDIA_SCAN_WAIT && tick_elapsed(s.wait_since_ms) > EMPTY_WAIT_MS) ascend();
}
