/*
 * Computes child rectangles in two stages: items are first cut into tracks, then each track is
 * placed and its items laid out along it. axes_of turns the container into main and cross terms,
 * so the steps after it serve rows and columns alike until the rectangle is written. flex_place
 * and flex_content_size share the same track splitting, which keeps measuring and placing in
 * agreement on where lines break. flex_place_content does the spreading twice, for the tracks and
 * for the items of a track. align_place stands apart from the flex code and works on a single box.
 */
#include "core/view/flex.h"

#include <algorithm>
#include <vector>

namespace {

// first and end are visiting positions, not item indexes; index_at converts them. Skipped items
// stay inside the range, so a loop over it must test skip again.
struct Track {
  int first = 0;       // position in the visiting order
  int end = 0;         // one past the last position
  int32_t fixed = 0;   // main size of the fixed items plus the gaps
  int32_t main = 0;    // the track's main size (the whole room when an item grows)
  int32_t cross = 0;   // the largest cross size
  int grow_count = 0;
  int item_count = 0;
};

// The container's sizes and gaps with width and height already swapped for a column flow.
struct Axes {
  bool row;
  bool wrap;
  bool rev;
  int32_t room;       // main size of the content box
  int32_t cross_room;
  int32_t item_gap;
  int32_t track_gap;
};

Axes axes_of(const FlexContainer& c) {
  Axes a;
  a.row = !(c.flow & FLEX_COLUMN_BIT);
  a.rev = (c.flow & FLEX_REVERSE_BIT) != 0;
  // A content-sized main axis has nothing to wrap against.
  a.wrap = (c.flow & FLEX_WRAP_BIT) && !(a.row ? c.w_content : c.h_content);
  a.room = a.row ? c.content_w : c.content_h;
  a.cross_room = a.row ? c.content_h : c.content_w;
  a.item_gap = a.row ? c.column_gap : c.row_gap;
  a.track_gap = a.row ? c.row_gap : c.column_gap;
  return a;
}

inline int32_t main_of(const Axes& a, const FlexItem& it) { return a.row ? it.w : it.h; }
inline int32_t cross_of(const Axes& a, const FlexItem& it) { return a.row ? it.h : it.w; }
// Reversing changes only the visiting order. Placement still advances from the start edge, so with
// start placement the last item lands at offset 0.
inline int index_at(const Axes& a, int count, int pos) { return a.rev ? count - 1 - pos : pos; }

// Collects one track starting at visiting position `start`.
Track track_collect(const Axes& a, const FlexItem* items, int count, int start) {
  Track t;
  t.first = start;
  int pos = start;
  for (; pos < count; ++pos) {
    const FlexItem& it = items[index_at(a, count, pos)];
    if (it.skip) continue;
    if (it.grow) {
      ++t.grow_count;
      t.fixed += a.item_gap;
    } else {
      const int32_t size = main_of(a, it);
      // fixed already holds a gap after each earlier item. With room 100 and gap 10, items of 40
      // and 40 bring it to 100, so a following 20 goes to the next track and this one ends at 90.
      // Growing items do not reach this test and never end a track.
      if (a.wrap && t.fixed + size > a.room) break;
      t.fixed += size + a.item_gap;
    }
    t.cross = std::max(t.cross, cross_of(a, it));
    ++t.item_count;
  }
  if (t.fixed > 0) t.fixed -= a.item_gap;  // no gap after the last item
  t.main = t.grow_count ? a.room : t.fixed;
  // The very first item overflows on its own: it still gets a track.
  if (pos < count && pos == start) {
    // Taking the item here also moves pos on; without that, tracks_collect would start at the same
    // position forever.
    const FlexItem& it = items[index_at(a, count, pos)];
    t.cross = cross_of(a, it);
    t.main = main_of(a, it);
    t.item_count = 1;
    ++pos;
  }
  t.end = pos;
  return t;
}

std::vector<Track> tracks_collect(const Axes& a, const FlexItem* items, int count) {
  std::vector<Track> tracks;
  int pos = 0;
  while (pos < count) {
    tracks.push_back(track_collect(a, items, count, pos));
    pos = tracks.back().end;
  }
  return tracks;
}

// The lower bound wins when lo is greater than hi.
inline int32_t clamp_size(int32_t lo, int32_t v, int32_t hi) { return std::max(lo, std::min(v, hi)); }

// Shares the free main size of a track among its growing items. Each item's share is
// recomputed from what is left, so remainders go to the later items; an item hitting its
// min or max keeps that size and the sharing starts over without it.
void grow_share(const Axes& a, const FlexItem* items, int count, const Track& t, std::vector<int32_t>& size) {
  std::vector<int> grow_ids;
  for (int pos = t.first; pos < t.end; ++pos) {
    const int i = index_at(a, count, pos);
    if (!items[i].skip && items[i].grow) grow_ids.push_back(i);
  }
  std::vector<char> clamped(grow_ids.size(), 0);
  bool again = true;
  while (again) {
    again = false;
    int32_t grow_sum = 0;
    int32_t free_size = t.main - t.fixed;
    for (size_t k = 0; k < grow_ids.size(); ++k) {
      if (clamped[k]) free_size -= size[grow_ids[k]];
      else grow_sum += items[grow_ids[k]].grow;
    }
    for (size_t k = 0; k < grow_ids.size(); ++k) {
      if (clamped[k]) continue;
      const FlexItem& it = items[grow_ids[k]];
      // grow_sum still includes this item's own non-zero factor, so the divisor is not 0. When
      // fixed items overflow the room, the share can be negative and the clamp lifts it to
      // min_main.
      const int32_t share = (free_size / grow_sum) * it.grow;
      const int32_t s = clamp_size(it.min_main, share, it.max_main);
      if (s != share) {
        clamped[k] = 1;
        again = true;
      }
      size[grow_ids[k]] = s;
      grow_sum -= it.grow;
      free_size -= s;
    }
  }
}

}  // namespace

// content already includes the normal gaps, so *gap is what comes on top of them. The offset is
// added to *start, and space-around also adds to *gap, so callers set both to 0 first. For room
// 100, content 60 and 3 items, between gives gap 20, around gap 13 and start 6, evenly gap 10 and
// start 10.
void flex_place_content(FlexAlign place, int32_t room, int32_t content, int32_t count, int32_t* start,
                        int32_t* gap) {
  // Also keeps the divisions by count - 1 and count below from dividing by zero.
  if (count <= 1 && (place == FLEX_ALIGN_SPACE_BETWEEN || place == FLEX_ALIGN_SPACE_AROUND ||
                     place == FLEX_ALIGN_SPACE_EVENLY))
    place = FLEX_ALIGN_CENTER;
  // Negative when the content overflows: centring then moves the start back by half the excess,
  // and end alignment by all of it.
  const int32_t spare = room - content;
  switch (place) {
    case FLEX_ALIGN_CENTER:
      *gap = 0;
      *start += spare / 2;
      break;
    case FLEX_ALIGN_END:
      *gap = 0;
      *start += spare;
      break;
    case FLEX_ALIGN_SPACE_BETWEEN:
      *gap = spare / (count - 1);
      break;
    case FLEX_ALIGN_SPACE_AROUND:
      *gap += spare / count;
      *start += *gap / 2;
      break;
    case FLEX_ALIGN_SPACE_EVENLY:
      *gap = spare / (count + 1);
      *start += *gap;
      break;
    default:
      *gap = 0;
      break;
  }
}

void flex_place(const FlexContainer& c, const FlexItem* items, int count, FlexRect* out) {
  const Axes a = axes_of(c);
  // Skipped items keep this rectangle, since the placing loop passes over them.
  for (int i = 0; i < count; ++i) out[i] = FlexRect{0, 0, items[i].w, items[i].h};
  if (count <= 0) return;

  const std::vector<Track> tracks = tracks_collect(a, items, count);

  // A content-sized cross axis has no room to spread the tracks in.
  FlexAlign track_place = c.track_place;
  if (a.row ? c.h_content : c.w_content) track_place = FLEX_ALIGN_START;
  int32_t cross_pos = 0;
  int32_t track_extra = 0;
  if (track_place != FLEX_ALIGN_START) {
    int32_t total = 0;
    for (const Track& t : tracks) total += t.cross + a.track_gap;
    if (!tracks.empty()) total -= a.track_gap;
    flex_place_content(track_place, a.cross_room, total, static_cast<int32_t>(tracks.size()), &cross_pos,
                       &track_extra);
  }

  // Indexed by item, not by visiting position, and filled only for growing items.
  std::vector<int32_t> grown(count, 0);
  for (const Track& t : tracks) {
    if (t.grow_count) grow_share(a, items, count, t, grown);

    int32_t main_pos = 0;
    int32_t place_gap = 0;
    // A track with a growing item has main equal to the room, so nothing is spare and main_place
    // has no effect on it, even if a max_main leaves part of the room unused.
    flex_place_content(c.main_place, a.room, t.main, t.item_count, &main_pos, &place_gap);

    for (int pos = t.first; pos < t.end; ++pos) {
      const int i = index_at(a, count, pos);
      const FlexItem& it = items[i];
      if (it.skip) continue;
      const int32_t main_size = it.grow ? grown[i] : main_of(a, it);
      const int32_t cross_size = cross_of(a, it);
      int32_t cross_off = 0;
      // For a track of 31 and an item of 20 this gives (32 - 20) / 2 = 6, where the plain
      // difference would give 5.
      if (c.cross_place == FLEX_ALIGN_CENTER) {
        // The track size is rounded up to even first, so that odd differences round
        // the same way in both directions.
        cross_off = (((t.cross + 1) & ~1) - cross_size) / 2;
      } else if (c.cross_place == FLEX_ALIGN_END) {
        cross_off = t.cross - cross_size;
      }
      FlexRect& r = out[i];
      if (a.row) {
        r = FlexRect{main_pos, cross_pos + cross_off, main_size, cross_size};
      } else {
        r = FlexRect{cross_pos + cross_off, main_pos, cross_size, main_size};
      }
      main_pos += main_size + a.item_gap + place_gap;
    }
    cross_pos += t.cross + track_extra + a.track_gap;
  }
}

// With no tracks both sizes are 0.
void flex_content_size(const FlexContainer& c, const FlexItem* items, int count, int32_t* w, int32_t* h) {
  const Axes a = axes_of(c);
  const std::vector<Track> tracks = tracks_collect(a, items, count);
  int32_t main = 0;
  int32_t cross = 0;
  for (const Track& t : tracks) {
    // main of a growing track is the room itself, not what its items need, so the sum starts from
    // fixed. A 40 px item, a gap of 10 and a growing item with minimum 30 need 50 + 30 = 80.
    int32_t track_main = t.grow_count ? t.fixed : t.main;
    if (t.grow_count) {
      for (int pos = t.first; pos < t.end; ++pos) {
        const FlexItem& it = items[index_at(a, count, pos)];
        if (!it.skip && it.grow) track_main += std::max<int32_t>(0, it.min_main);
      }
    }
    main = std::max(main, track_main);
    cross += t.cross + a.track_gap;
  }
  if (!tracks.empty()) cross -= a.track_gap;
  cross = std::max<int32_t>(cross, 0);
  *w = a.row ? main : cross;
  *h = a.row ? cross : main;
}

// An unknown align value acts as top left. The result is not limited to the box, so a child larger
// than it gets a negative offset when centred or aligned to the right or bottom.
void align_place(uint8_t align, int32_t bx, int32_t by, int32_t bw, int32_t bh, int32_t w, int32_t h,
                 int32_t ofs_x, int32_t ofs_y, int32_t* x, int32_t* y) {
  int32_t px = 0;
  int32_t py = 0;
  switch (align) {
    case ALIGN_DEFAULT:
    case ALIGN_TOP_LEFT: break;
    // Each half is truncated on its own: width 51 in 100 gives 50 - 25 = 25, while halving the
    // difference would give 24. The other centred cases do the same.
    case ALIGN_TOP_MID: px = bw / 2 - w / 2; break;
    case ALIGN_TOP_RIGHT: px = bw - w; break;
    case ALIGN_BOTTOM_LEFT: py = bh - h; break;
    case ALIGN_BOTTOM_MID: px = bw / 2 - w / 2; py = bh - h; break;
    case ALIGN_BOTTOM_RIGHT: px = bw - w; py = bh - h; break;
    case ALIGN_LEFT_MID: py = bh / 2 - h / 2; break;
    case ALIGN_RIGHT_MID: px = bw - w; py = bh / 2 - h / 2; break;
    case ALIGN_CENTER: px = bw / 2 - w / 2; py = bh / 2 - h / 2; break;
    case ALIGN_OUT_TOP_LEFT: py = -h; break;
    case ALIGN_OUT_TOP_MID: px = bw / 2 - w / 2; py = -h; break;
    case ALIGN_OUT_TOP_RIGHT: px = bw - w; py = -h; break;
    case ALIGN_OUT_BOTTOM_LEFT: py = bh; break;
    case ALIGN_OUT_BOTTOM_MID: px = bw / 2 - w / 2; py = bh; break;
    case ALIGN_OUT_BOTTOM_RIGHT: px = bw - w; py = bh; break;
    case ALIGN_OUT_LEFT_TOP: px = -w; break;
    case ALIGN_OUT_LEFT_MID: px = -w; py = bh / 2 - h / 2; break;
    case ALIGN_OUT_LEFT_BOTTOM: px = -w; py = bh - h; break;
    case ALIGN_OUT_RIGHT_TOP: px = bw; break;
    case ALIGN_OUT_RIGHT_MID: px = bw; py = bh / 2 - h / 2; break;
    case ALIGN_OUT_RIGHT_BOTTOM: px = bw; py = bh - h; break;
    default: break;
  }
  *x = bx + px + ofs_x;
  *y = by + py + ofs_y;
}
