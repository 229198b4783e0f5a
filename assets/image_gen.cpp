// Draws every image of the resource volume with QPainter and writes them, with their
// names and folders, under the given directory (RES/...). Runs at build time on Qt's
// offscreen platform.
//
// The look: flat, white line glyphs on transparent ground (the program recolours many of
// them), drawn on a 24-unit grid and scaled to the size the pages lay out; fader knobs as
// flat caps with grip ridges and an index line; the media panels as coloured discs.

#include <QConicalGradient>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <QFile>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/view/app_icon.h"

namespace {

// Set by main() before the first save(); the paths given to save() are relative to it.
QString g_root;
// A failed write only raises this count, so one run reports all the files it cannot write and
// still ends with status 1.
int g_failures = 0;

void save(const QImage& image, const char* path) {
  const QString file = g_root + "/" + QString::fromUtf8(path);
  // QImage::save() does not create folders, so the path is made first. The format is named in the
  // save call, so an extension such as ".PNG" plays no part in choosing it.
  QDir().mkpath(QFileInfo(file).path());
  if (!image.save(file, "PNG")) {
    std::fprintf(stderr, "image_gen: cannot write %s\n", qPrintable(file));
    ++g_failures;
  }
}

QImage blank(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised memory; without the fill, the ground around a glyph would be
  // random pixels. The alpha channel is also what lets cut() and g_copy() erase back to
  // transparent.
  image.fill(Qt::transparent);
  return image;
}

void begin(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
}

QPen line_pen(qreal width, const QColor& color = Qt::white) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void stroke(QPainter& p, qreal width = 2.0) {
  p.setPen(line_pen(width));
  // QPainter fills open paths too, as if they were closed, so a brush left over from solid() would
  // fill the inside of the next polyline.
  p.setBrush(Qt::NoBrush);
}

void solid(QPainter& p, const QColor& color = Qt::white) {
  // Without a pen a shape keeps exactly the size it is given.
  p.setPen(Qt::NoPen);
  p.setBrush(color);
}

// Draws with whatever pen and brush are set, so the caller chooses them first, mostly through
// stroke(). The points form one path, which gives the corners round joins and keeps a translucent
// pen from darkening where segments meet.
void polyline(QPainter& p, std::initializer_list<QPointF> points) {
  QPainterPath path;
  bool first = true;
  for (const QPointF& pt : points) {
    if (first) path.moveTo(pt);
    else path.lineTo(pt);
    first = false;
  }
  p.drawPath(path);
}

// A filled shape with rounded corners: filled and outlined in the same colour.
void rounded_fill(QPainter& p, std::initializer_list<QPointF> points, qreal round = 1.5,
                  const QColor& color = Qt::white) {
  // The outline adds half of `round` on each side: the play triangle starts at x = 7 with a round
  // of 2, so it paints from x = 6. Pen and brush stay set afterwards, so a caller that goes on
  // with lines needs stroke() again.
  QPainterPath path;
  bool first = true;
  for (const QPointF& pt : points) {
    if (first) path.moveTo(pt);
    else path.lineTo(pt);
    first = false;
  }
  // Closing gives the last edge its outline and the first corner a join like the others.
  path.closeSubpath();
  p.setPen(line_pen(round, color));
  p.setBrush(color);
  p.drawPath(path);
}

// Clears what is under a stroke, so a line drawn next stands apart from the shape below.
void cut(QPainter& p, std::initializer_list<QPointF> points, qreal width) {
  // The save and restore keep the clearing mode away from the caller's later drawing, which would
  // otherwise erase as well. In this mode the black of the pen has no effect; only the area it
  // covers counts.
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.setPen(line_pen(width, Qt::black));
  p.setBrush(Qt::NoBrush);
  polyline(p, points);
  p.restore();
}

using Glyph = void (*)(QPainter&);

// A glyph designed on a 24 x 24 grid, drawn at `size` pixels.
QImage glyph(int size, Glyph draw) {
  QImage image = blank(size, size);
  QPainter p(&image);
  begin(p);
  p.scale(size / 24.0, size / 24.0);
  draw(p);
  return image;
}

// ---- glyphs (24-unit grid) ----

void g_home(QPainter& p) {
  stroke(p, 2.0);
  polyline(p, {{3, 11.5}, {12, 4}, {21, 11.5}});
  // The walls start at y = 9.6, just under the roof line, which passes x = 5.5 at about 9.4, so
  // the two strokes merge without the wall poking through the roof.
  polyline(p, {{5.5, 9.6}, {5.5, 20}, {18.5, 20}, {18.5, 9.6}});
  polyline(p, {{10, 20}, {10, 14.5}, {14, 14.5}, {14, 20}});
}

void g_back(QPainter& p) {
  stroke(p, 2.0);
  polyline(p, {{19.5, 12}, {5, 12}});
  polyline(p, {{11.5, 5.5}, {5, 12}, {11.5, 18.5}});
}

void g_back_round(QPainter& p) {
  stroke(p, 1.6);
  p.drawEllipse(QPointF(12, 12), 10, 10);
  stroke(p, 1.8);
  polyline(p, {{16.5, 12}, {7.5, 12}});
  polyline(p, {{11.5, 8}, {7.5, 12}, {11.5, 16}});
}

void g_fullscreen(QPainter& p) {
  stroke(p, 2.0);
  polyline(p, {{4, 9}, {4, 4}, {9, 4}});
  polyline(p, {{15, 4}, {20, 4}, {20, 9}});
  polyline(p, {{20, 15}, {20, 20}, {15, 20}});
  polyline(p, {{9, 20}, {4, 20}, {4, 15}});
}

// Two chain links on a diagonal, joined or pulled apart.
void chain(QPainter& p, bool joined) {
  // The links are laid out along the x axis around (0, 0) and turned as a whole; with y pointing
  // down, -45 degrees makes them rise to the right. The corner radius 3.6 is half the height 7.2,
  // which makes the ends half circles.
  p.save();
  p.translate(12, 12);
  p.rotate(-45);
  stroke(p, 2.0);
  if (joined) {
    // Joined, the links cover -10.5 to 1.5 and -1.5 to 10.5 and so overlap by 3 units. Apart, they
    // end at -2 and start at 2, and the short ticks stand above and below that gap.
    p.drawRoundedRect(QRectF(-10.5, -3.6, 12, 7.2), 3.6, 3.6);
    p.drawRoundedRect(QRectF(-1.5, -3.6, 12, 7.2), 3.6, 3.6);
  } else {
    p.drawRoundedRect(QRectF(-12.5, -3.6, 10.5, 7.2), 3.6, 3.6);
    p.drawRoundedRect(QRectF(2, -3.6, 10.5, 7.2), 3.6, 3.6);
    stroke(p, 1.6);
    polyline(p, {{0, -5.2}, {0, -8.2}});
    polyline(p, {{0, 5.2}, {0, 8.2}});
    polyline(p, {{-2.6, -4.8}, {-4.2, -7.4}});
    polyline(p, {{2.6, 4.8}, {4.2, 7.4}});
  }
  p.restore();
}

void g_online(QPainter& p) { chain(p, true); }
void g_offline(QPainter& p) { chain(p, false); }

void g_edit(QPainter& p) {
  stroke(p, 1.8);
  QPainterPath pencil;
  pencil.moveTo(15, 4.5);
  pencil.lineTo(19.5, 9);
  pencil.lineTo(8.5, 20);
  pencil.lineTo(4, 20);
  pencil.lineTo(4, 15.5);
  pencil.closeSubpath();
  p.drawPath(pencil);
  // The line across the pencil runs parallel to its upper end, and its ends lie exactly on the two
  // long edges: x + y is 19.5 on one and 28.5 on the other, as in 12.8 + 6.7 and 17.3 + 11.2.
  // Moving the outline means moving these points too.
  polyline(p, {{12.8, 6.7}, {17.3, 11.2}});
}

void g_music(QPainter& p) {
  solid(p);
  for (QPointF head : {QPointF(7.4, 18.2), QPointF(17.4, 16.2)}) {
    p.save();
    // Each head is moved to the origin before the turn, so it tilts about its own centre instead
    // of swinging around the corner of the image.
    p.translate(head);
    p.rotate(-22);
    p.drawEllipse(QPointF(0, 0), 3.3, 2.5);
    p.restore();
  }
  stroke(p, 1.8);
  // The stems stand 2.9 right of the head centres, a little less than the head's half width of
  // 3.3, so that they grow out of the head without a gap.
  polyline(p, {{10.3, 17.4}, {10.3, 6.2}});
  polyline(p, {{20.3, 15.4}, {20.3, 4.2}});
  rounded_fill(p, {{10.3, 5.6}, {20.3, 3.6}, {20.3, 6.8}, {10.3, 8.8}}, 1.0);
}

void g_leave_folder(QPainter& p) {
  stroke(p, 1.8);
  polyline(p, {{3, 18.5}, {3, 6.5}, {9, 6.5}, {11, 8.5}, {21, 8.5}, {21, 19.5}, {3, 19.5}, {3, 18.5}});
  polyline(p, {{12, 17}, {12, 11.5}});
  polyline(p, {{9.5, 14}, {12, 11.5}, {14.5, 14}});
}

void g_play(QPainter& p) { rounded_fill(p, {{7, 4.8}, {19.5, 12}, {7, 19.2}}, 2.0); }

void g_pause(QPainter& p) {
  solid(p);
  p.drawRoundedRect(QRectF(6, 5, 4.2, 14), 1.3, 1.3);
  p.drawRoundedRect(QRectF(13.8, 5, 4.2, 14), 1.3, 1.3);
}

void g_next_song(QPainter& p) {
  rounded_fill(p, {{5, 5.5}, {15, 12}, {5, 18.5}}, 1.8);
  solid(p);
  p.drawRoundedRect(QRectF(16.4, 5, 2.8, 14), 1.2, 1.2);
}

void g_prev_song(QPainter& p) {
  // Mirrors the next-song glyph within the 24-unit grid: x becomes 24 - x, so the bar at 16.4 to
  // 19.2 lands at 4.8 to 7.6. The transform is not undone, which is harmless because glyph() ends
  // its painter after this call.
  p.translate(24, 0);
  p.scale(-1, 1);
  g_next_song(p);
}

void g_page_up(QPainter& p) {
  stroke(p, 2.0);
  polyline(p, {{6, 12.5}, {12, 6.5}, {18, 12.5}});
  polyline(p, {{6, 18.5}, {12, 12.5}, {18, 18.5}});
}

void g_page_down(QPainter& p) {
  // The same mirroring as in g_prev_song, but top to bottom: y becomes 24 - y, so a change to the
  // page-up arrows shows in both glyphs.
  p.translate(0, 24);
  p.scale(1, -1);
  g_page_up(p);
}

// An arc about (12, 12) with an arrow head at its end (angles in degrees, counter-clockwise).
void arc_arrow(QPainter& p, qreal radius, qreal start, qreal sweep) {
  // The angles count counter-clockwise while y grows downwards, which is why the sine is
  // subtracted below. For start 110 and sweep 135 the arc ends at 245 degrees, and with radius 7.5
  // the tip lies near (8.8, 18.8).
  const QRectF box(12 - radius, 12 - radius, 2 * radius, 2 * radius);
  QPainterPath arc;
  arc.arcMoveTo(box, start);
  arc.arcTo(box, start, sweep);
  stroke(p, 2.0);
  p.drawPath(arc);
  const qreal end = (start + sweep) * M_PI / 180.0;
  const QPointF tip(12 + radius * std::cos(end), 12 - radius * std::sin(end));
  // The sign of the sweep turns the head around for a clockwise arc.
  const qreal dir = sweep > 0 ? 1 : -1;
  const QPointF along(-std::sin(end) * dir, -std::cos(end) * dir);  // direction of travel
  const QPointF across(along.y(), -along.x());
  // The head reaches 2.6 beyond the end of the arc and starts 1.4 before it, so its body covers
  // the round cap of the stroke.
  rounded_fill(p, {tip + along * 2.6, tip - along * 1.4 + across * 2.8, tip - along * 1.4 - across * 2.8}, 1.0);
}

void g_refresh(QPainter& p) {
  // The second arc is the first one turned by half a circle (290 = 110 + 180). Each covers 135
  // degrees, which leaves 45 degrees between them for the arrow heads.
  arc_arrow(p, 7.5, 110, 135);
  arc_arrow(p, 7.5, 290, 135);
}

void repeat_loop(QPainter& p) {
  stroke(p, 2.0);
  QPainterPath top;
  top.moveTo(4, 12.5);
  top.lineTo(4, 9.5);
  top.quadTo(4, 7, 6.5, 7);
  top.lineTo(18.5, 7);
  p.drawPath(top);
  polyline(p, {{16, 4.5}, {18.5, 7}, {16, 9.5}});
  // The lower half is the upper one turned by 180 degrees about (12, 12), each point becoming (24
  // - x, 24 - y): (4, 12.5) turns into (20, 11.5). A change to one half needs the same change in
  // the other.
  QPainterPath bottom;
  bottom.moveTo(20, 11.5);
  bottom.lineTo(20, 14.5);
  bottom.quadTo(20, 17, 17.5, 17);
  bottom.lineTo(5.5, 17);
  p.drawPath(bottom);
  polyline(p, {{8, 14.5}, {5.5, 17}, {8, 19.5}});
}

void g_repeat_all(QPainter& p) { repeat_loop(p); }

void g_repeat_one(QPainter& p) {
  // Uses the same loop as g_repeat_all, so the two icons differ only by the digit when one
  // replaces the other.
  repeat_loop(p);
  stroke(p, 1.7);
  polyline(p, {{10.9, 10.7}, {12.4, 9.6}, {12.4, 14.4}});
}

void g_copy(QPainter& p) {
  stroke(p, 1.8);
  p.drawRoundedRect(QRectF(9, 3.5, 11, 12.5), 2, 2);
  // The front sheet must look opaque although its ground is transparent, so the part of the back
  // sheet behind it is erased first. The erased area is 1.5 units larger on each side; the 1.8
  // stroke takes 0.9 of that, which leaves a gap of 0.6 between the sheets. The restore has to
  // come before the front sheet is drawn, or that would erase too.
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  solid(p, Qt::black);
  p.drawRoundedRect(QRectF(2.5, 6.5, 14, 15.5), 3, 3);
  p.restore();
  stroke(p, 1.8);
  p.drawRoundedRect(QRectF(4, 8, 11, 12.5), 2, 2);
}

// Two faders whose knobs are tied together.
void g_group(QPainter& p) {
  stroke(p, 1.4);
  polyline(p, {{7, 3.5}, {7, 20.5}});
  polyline(p, {{17, 3.5}, {17, 20.5}});
  solid(p);
  p.drawRoundedRect(QRectF(3.5, 9.5, 7, 5), 1.3, 1.3);
  p.drawRoundedRect(QRectF(13.5, 9.5, 7, 5), 1.3, 1.3);
  stroke(p, 1.8);
  // The tie spans exactly the space between the knobs, from the right edge 3.5 + 7 = 10.5 to the
  // left edge at 13.5.
  polyline(p, {{10.5, 12}, {13.5, 12}});
}

// One master fader that reaches several members.
void g_dca(QPainter& p) {
  stroke(p, 1.4);
  polyline(p, {{6, 3.5}, {6, 20.5}});
  solid(p);
  p.drawRoundedRect(QRectF(2.5, 8, 7, 5), 1.3, 1.3);
  stroke(p, 1.5);
  // The three lines start at the middle of the knob's right edge (9.5, 8 + 2.5) and end at x = 17,
  // where the circles of radius 2 around x = 19 begin.
  polyline(p, {{9.5, 10.5}, {17, 5.5}});
  polyline(p, {{9.5, 10.5}, {17, 12}});
  polyline(p, {{9.5, 10.5}, {17, 18.5}});
  stroke(p, 1.6);
  for (qreal y : {5.5, 12.0, 18.5}) p.drawEllipse(QPointF(19, y), 2, 2);
}

void g_lang(QPainter& p) {
  stroke(p, 1.8);
  p.drawEllipse(QPointF(12, 12), 9, 9);
  stroke(p, 1.5);
  p.drawEllipse(QPointF(12, 12), 3.8, 9);
  polyline(p, {{3, 12}, {21, 12}});
  // At 4.4 units from the centre a circle of radius 9 is about 7.85 wide to each side, so lines
  // from 4.3 to 19.7 end just inside the outline.
  polyline(p, {{4.3, 7.6}, {19.7, 7.6}});
  polyline(p, {{4.3, 16.4}, {19.7, 16.4}});
}

void g_mode(QPainter& p) {
  stroke(p, 1.8);
  QPainterPath top;
  top.moveTo(12, 3.5);
  top.lineTo(21, 8);
  top.lineTo(12, 12.5);
  top.lineTo(3, 8);
  top.closeSubpath();
  p.drawPath(top);
  // The two open lines repeat the lower edge of the diamond 4.2 and 8.2 units further down, which
  // reads as sheets lying under it.
  polyline(p, {{3, 12.2}, {12, 16.7}, {21, 12.2}});
  polyline(p, {{3, 16.2}, {12, 20.7}, {21, 16.2}});
}

void g_ok(QPainter& p) {
  stroke(p, 2.4);
  polyline(p, {{4.5, 12.5}, {9.5, 17.5}, {19.5, 6.5}});
}

void g_setting(QPainter& p) {
  QPainterPath gear;
  const int teeth = 8;
  for (int i = 0; i < teeth; ++i) {
    const qreal a = i * 2 * M_PI / teeth;
    // Angle offset and radius of a tooth's four corners: root, tip, tip, root. The teeth are 0.785
    // radians apart, so the next root begins at 0.785 - 0.36 = 0.425 and the valley between two
    // teeth is only about 0.065 radians wide. A root offset above 0.39 would make neighbouring
    // teeth cross.
    const qreal pts[4][2] = {{-0.36, 7.4}, {-0.2, 10}, {0.2, 10}, {0.36, 7.4}};
    for (int k = 0; k < 4; ++k) {
      const qreal ang = a + pts[k][0];
      const QPointF pt(12 + pts[k][1] * std::cos(ang), 12 + pts[k][1] * std::sin(ang));
      // Only the very first corner starts the path; the others continue it, so that the gear is
      // one closed outline.
      if (i == 0 && k == 0) gear.moveTo(pt);
      else gear.lineTo(pt);
    }
  }
  gear.closeSubpath();
  stroke(p, 1.7);
  p.drawPath(gear);
  p.drawEllipse(QPointF(12, 12), 3, 3);
}

void g_network(QPainter& p) {
  stroke(p, 1.8);
  p.drawRoundedRect(QRectF(9, 3, 6, 5), 1, 1);
  p.drawRoundedRect(QRectF(3, 16, 6, 5), 1, 1);
  p.drawRoundedRect(QRectF(15, 16, 6, 5), 1, 1);
  polyline(p, {{12, 8}, {12, 12}});
  polyline(p, {{6, 16}, {6, 12}, {18, 12}, {18, 16}});
}

void wifi_arcs(QPainter& p, int alpha) {
  p.setPen(line_pen(2.0, QColor(255, 255, 255, alpha)));
  p.setBrush(Qt::NoBrush);
  // Quarter arcs from 45 to 135 degrees around the dot at (12, 19.5), the outermost with its top
  // at 19.5 - 13.5 = 6. Arcs and dot do not touch each other, so a translucent colour stays even
  // throughout.
  for (qreal r : {4.5, 9.0, 13.5}) {
    QPainterPath arc;
    const QRectF box(12 - r, 19.5 - r, 2 * r, 2 * r);
    arc.arcMoveTo(box, 45);
    arc.arcTo(box, 45, 90);
    p.drawPath(arc);
  }
  solid(p, QColor(255, 255, 255, alpha));
  p.drawEllipse(QPointF(12, 19.5), 1.7, 1.7);
}

void g_wifi_conn(QPainter& p) { wifi_arcs(p, 255); }

void g_wifi_disconn(QPainter& p) {
  wifi_arcs(p, 110);
  cut(p, {{4, 3.5}, {20.5, 20}}, 5);
  stroke(p, 2.0);
  polyline(p, {{4, 3.5}, {20.5, 20}});
}

void g_record_small(QPainter& p) {
  stroke(p, 1.6);
  p.drawEllipse(QPointF(12, 12), 9, 9);
  solid(p, QColor(0xFF, 0x45, 0x3A));
  p.drawEllipse(QPointF(12, 12), 5.6, 5.6);
}

// A computer screen with two arrows: the link to the mixer.
void g_pc_conn(QPainter& p) {
  stroke(p, 1.6);
  p.drawRoundedRect(QRectF(2.5, 3.5, 19, 12.5), 1.5, 1.5);
  polyline(p, {{12, 16}, {12, 19.3}});
  polyline(p, {{8, 19.8}, {16, 19.8}});
  const QColor green(0x3E, 0xD0, 0x6E);
  // Set directly because stroke() takes no colour; the empty brush from the stroke() above still
  // holds and keeps the arrow heads open.
  p.setPen(line_pen(1.5, green));
  polyline(p, {{6.5, 7.8}, {16.5, 7.8}});
  polyline(p, {{14.3, 5.8}, {16.5, 7.8}, {14.3, 9.8}});
  polyline(p, {{17.5, 11.8}, {7.5, 11.8}});
  polyline(p, {{9.7, 9.8}, {7.5, 11.8}, {9.7, 13.8}});
}

// ---- media panels: a coloured disc with a white symbol ----

void panel_disc(QPainter& p, const QColor& color) {
  // The centre of the gradient lies above that of the disc, so the light seems to come from above.
  // The shadow is drawn first and 0.35 units lower, so only a thin crescent of it shows at the
  // bottom, about 2 pixels at size 128. The gradient brush stays set, so callers choose their own
  // pen and brush next.
  QRadialGradient shade(QPointF(12, 9), 13);
  shade.setColorAt(0, color.lighter(112));
  shade.setColorAt(1, color.darker(112));
  solid(p, QColor(0, 0, 0, 60));
  p.drawEllipse(QPointF(12, 12.35), 11.2, 11.2);
  p.setBrush(shade);
  p.drawEllipse(QPointF(12, 12), 11.2, 11.2);
}

void g_bluetooth(QPainter& p) {
  panel_disc(p, QColor(0x2F, 0x6F, 0xDE));
  stroke(p, 1.5);
  // One unbroken line, symmetrical about y = 12; the two long diagonals cross the upright at its
  // middle.
  polyline(p, {{7.6, 8.4}, {16.2, 15.8}, {12, 19.6}, {12, 4.4}, {16.2, 8.2}, {7.6, 15.6}});
}

void g_usbaudio(QPainter& p) {
  panel_disc(p, QColor(0x16, 0x9C, 0x9A));
  // Points go through these calls in reverse order: (12, 12.5) moves to the origin, everything
  // shrinks to 0.72, and the result is centred on the disc. Pen widths shrink too, so 1.9 comes
  // out as about 1.4 units.
  p.translate(12, 12);
  p.scale(0.72, 0.72);
  p.translate(-12, -12.5);
  stroke(p, 1.9);
  polyline(p, {{12, 19}, {12, 6}});
  rounded_fill(p, {{12, 3.2}, {9.6, 7}, {14.4, 7}}, 1.0);
  solid(p);
  p.drawEllipse(QPointF(12, 19.8), 2.2, 2.2);
  stroke(p, 1.9);
  // The branches end inside the shapes drawn after them: y = 10.6 lies within the circle that
  // reaches down to 11, and y = 9 within the square that ends at 9.4.
  polyline(p, {{12, 16}, {7.5, 12.8}, {7.5, 10.6}});
  polyline(p, {{12, 13.6}, {16.5, 10.8}, {16.5, 9}});
  solid(p);
  p.drawEllipse(QPointF(7.5, 9.4), 1.6, 1.6);
  p.drawRect(QRectF(15.1, 6.6, 2.8, 2.8));
}

void g_optical(QPainter& p) {
  panel_disc(p, QColor(0xE0, 0x55, 0x3C));
  stroke(p, 1.5);
  QPainterPath plug;
  plug.moveTo(7, 9);
  plug.lineTo(9.5, 6.5);
  plug.lineTo(14.5, 6.5);
  plug.lineTo(17, 9);
  plug.lineTo(17, 17.5);
  plug.lineTo(7, 17.5);
  plug.closeSubpath();
  p.drawPath(plug);
  // The last stop is fully transparent and falls on the radius of the ellipse filled below, so the
  // glow fades out without a visible edge.
  QRadialGradient glow(QPointF(12, 12.3), 3.4);
  glow.setColorAt(0, Qt::white);
  glow.setColorAt(0.45, QColor(0xFF, 0xD0, 0xC8));
  glow.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(QPointF(12, 12.3), 3.4, 3.4);
}

void g_coaxial(QPainter& p) {
  panel_disc(p, QColor(0xD9, 0x9A, 0x1E));
  stroke(p, 1.5);
  p.drawEllipse(QPointF(12, 12), 6.6, 6.6);
  stroke(p, 1.3);
  p.drawEllipse(QPointF(12, 12), 3.4, 3.4);
  solid(p);
  p.drawEllipse(QPointF(12, 12), 1.3, 1.3);
}

// ---- pager arrows and the up/down arrows of the processing pages ----

QImage pager_arrow(bool left) {
  // Laid out in pixels, not on the 24-unit grid. The drawing is the left arrow; for the right one
  // x becomes 40 - x, which moves the point from 14.5 to 25.5 and leaves the symmetrical plate
  // where it is.
  QImage image = blank(40, 96);
  QPainter p(&image);
  begin(p);
  if (!left) {
    p.translate(40, 0);
    p.scale(-1, 1);
  }
  p.setPen(QPen(QColor(255, 255, 255, 70), 1));
  p.setBrush(QColor(0, 0, 0, 150));
  p.drawRoundedRect(QRectF(1.5, 1.5, 37, 93), 12, 12);
  p.setPen(line_pen(4));
  polyline(p, {{24, 33}, {14.5, 48}, {24, 63}});
  return image;
}

QImage step_arrow(bool up) {
  QImage image = blank(64, 40);
  QPainter p(&image);
  begin(p);
  if (!up) {
    // Flipping about the height of 40 swaps rows 11 and 29, so both arrows fill the same rows and
    // do not jump when laid out side by side.
    p.translate(0, 40);
    p.scale(1, -1);
  }
  p.setPen(line_pen(6));
  polyline(p, {{12, 29}, {32, 11}, {52, 29}});
  return image;
}

// ---- fader knobs ----

struct KnobColor {
  // Becomes part of the file name: "gold" is written as img_slider_gold.png in both size folders.
  const char* name;
  // Written without an alpha byte; QColor ignores it when built from a QRgb and makes the colour
  // opaque.
  QRgb body;
};
const KnobColor KNOB_COLORS[] = {
    {"black", 0x2F3237}, {"blue", 0x3F7FE0}, {"gold", 0xE5AE36}, {"green", 0x3FB45F},
    {"grey", 0x8E949C},  {"orange", 0xF2792B}, {"red", 0xE2403F},
};
// Kept out of the table because it is saved under other names in another folder.
constexpr QRgb NEUTRAL_KNOB = 0xE6E8EB;

// A fader cap seen from above: body with a soft top-to-bottom shade, grip ridges, and the
// index line across its middle (where the level reads).
QImage knob(int width, int height, QColor body) {
  QImage image = blank(width, height);
  QPainter p(&image);
  begin(p);
  const qreal radius = height * 0.2;
  QLinearGradient shade(0, 0, 0, height);
  shade.setColorAt(0, body.lighter(122));
  shade.setColorAt(0.5, body);
  shade.setColorAt(1, body.darker(125));
  p.setPen(QPen(body.darker(190), 1));
  p.setBrush(shade);
  // The half-pixel inset puts the one-pixel outline in the middle of the outermost pixels, so it
  // stays sharp instead of spreading over two.
  p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), radius, radius);
  p.setPen(QPen(QColor(255, 255, 255, 80), 1));
  p.drawLine(QPointF(radius, 1.5), QPointF(width - radius, 1.5));

  // Lightness runs from 0 to 255. Of the colours drawn here only the neutral one passes, at about
  // 232; grey has about 149. A light cap needs fainter dark ridges, stronger light ones and a dark
  // index line.
  const bool light = body.lightness() > 170;
  const QColor ridge_dark = light ? QColor(0, 0, 0, 55) : QColor(0, 0, 0, 95);
  const QColor ridge_light(255, 255, 255, light ? 120 : 45);
  const qreal mid = height / 2.0;
  // Rounded so that the ridges fall on whole pixel rows: a height of 26 gives 4 and a height of 18
  // gives 3. The minimum of 2 leaves room for a dark row and a light row per ridge.
  const qreal step = std::max(2.0, std::round(height * 0.16));
  // 0 is left out because the index line takes the middle. With a height of 26 the dark lines lie
  // at y = 4.5, 8.5, 16.5 and 20.5, each with its light line one pixel below, which makes it look
  // raised.
  for (int k : {-2, -1, 1, 2}) {
    const qreal y = std::round(mid + k * step) - 0.5;
    p.setPen(QPen(ridge_dark, 1));
    p.drawLine(QPointF(width * 0.2, y), QPointF(width * 0.8, y));
    p.setPen(QPen(ridge_light, 1));
    p.drawLine(QPointF(width * 0.2, y + 1), QPointF(width * 0.8, y + 1));
  }
  const QColor index = light ? QColor(0x22, 0x25, 0x2A) : QColor(Qt::white);
  p.setPen(QPen(light ? QColor(255, 255, 255, 140) : QColor(0, 0, 0, 110), 1));
  // For a height of 26 the index line at y = 13 is 2 thick and fills rows 12 and 13; this line at
  // 14.5 fills row 14 and so edges it from below.
  p.drawLine(QPointF(3, std::floor(mid) + 1.5), QPointF(width - 3, std::floor(mid) + 1.5));
  // The flat cap ends the line exactly 2.5 pixels from the sides; the default square cap would add
  // another pixel at each end.
  p.setPen(QPen(index, 2, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(2.5, std::floor(mid)), QPointF(width - 2.5, std::floor(mid)));
  return image;
}

constexpr int KNOB_NORMAL_W = 44, KNOB_NORMAL_H = 26;  // the fader-layer strips
constexpr int KNOB_SMALL_W = 30, KNOB_SMALL_H = 18;    // the overview's compact strips

// ---- spinning disc ----

constexpr int DISC = 240;
const QColor ACCENT(0x2E, 0xC4, 0xF0);

// The program's mark, three fader slots with their knobs, centred on (0, 0).
void mark(QPainter& p, qreal scale, const QColor& slot, const QColor& cap) {
  const qreal knob_y[3] = {-2, -14, 6};
  for (int i = 0; i < 3; ++i) {
    // The slots stand at -16, 0 and 16 times the scale. At 0.5, as on the disc's label, that is
    // -8, 0 and 8, and the whole mark is 22 pixels wide and 22 high.
    const qreal x = (i - 1) * 16 * scale;
    p.setPen(Qt::NoPen);
    p.setBrush(slot);
    p.drawRoundedRect(QRectF(x - 2 * scale, -22 * scale, 4 * scale, 44 * scale), 2 * scale, 2 * scale);
    p.setBrush(cap);
    p.drawRoundedRect(QRectF(x - 6 * scale, (knob_y[i] - 4) * scale, 12 * scale, 8 * scale), 2 * scale, 2 * scale);
  }
}

QImage disc_body() {
  QImage image = blank(DISC, DISC);
  QPainter p(&image);
  begin(p);
  const QPointF c(DISC / 2.0, DISC / 2.0);
  solid(p, QColor(0x15, 0x17, 0x1A));
  // Half a pixel less than the image's half width of 120, so the smoothed edge is not cut off at
  // the border.
  p.drawEllipse(c, 119.5, 119.5);
  // Grooves, with the quiet bands between tracks a little brighter.
  for (qreal r = 50; r <= 115; r += 1.5) {
    // The sine moves the opacity between 10 and 22 as the radius grows; at r = 50 it is 21.
    const int alpha = 10 + static_cast<int>(6 * (1 + std::sin(r * 0.9)));
    p.setPen(QPen(QColor(255, 255, 255, alpha), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
  }
  for (qreal r : {64.0, 79.0, 97.0}) {
    p.setPen(QPen(QColor(0x30, 0x34, 0x3A), 2.2));
    p.drawEllipse(c, r, r);
  }
  p.setPen(QPen(QColor(0x34, 0x38, 0x3E), 1.5));
  p.drawEllipse(c, 118.6, 118.6);
  // The label: accent colour, a darker sector and the mark, so that the turning shows.
  solid(p, ACCENT);
  p.drawEllipse(c, 44, 44);
  p.setBrush(ACCENT.darker(125));
  // drawPie counts in sixteenths of a degree, counter-clockwise from three o'clock: the sector
  // starts at 200 degrees and ends at 310.
  p.drawPie(QRectF(c.x() - 44, c.y() - 44, 88, 88), 200 * 16, 110 * 16);
  p.setPen(QPen(QColor(255, 255, 255, 90), 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, 40, 40);
  p.save();
  p.translate(c.x(), c.y() - 14);
  mark(p, 0.5, QColor(0x14, 0x3A, 0x48), Qt::white);
  p.restore();
  // The spindle comes after the mark because they meet: the mark's slots reach down to 120 - 14 +
  // 11 = 117, while the spindle begins at 115.5 and has to cover them there.
  solid(p, QColor(0xD8, 0xDC, 0xE1));
  p.drawEllipse(c, 4.5, 4.5);
  solid(p, QColor(0x6C, 0x73, 0x7D));
  p.drawEllipse(c, 2, 2);
  return image;
}

// Light that stays put while the disc turns under it: two soft sheens across the vinyl
// and a darker rim.
QImage disc_mask() {
  QImage image = blank(DISC, DISC);
  QPainter p(&image);
  begin(p);
  const QPointF c(DISC / 2.0, DISC / 2.0);
  QPainterPath vinyl;
  vinyl.addEllipse(c, 119.5, 119.5);
  vinyl.addEllipse(c, 45, 45);
  // With this rule the area inside both circles counts as outside, so the clip is a ring from
  // radius 45 to 119.5 and the label of radius 44 gets neither sheen nor shadow.
  vinyl.setFillRule(Qt::OddEvenFill);
  p.setClipPath(vinyl);
  QConicalGradient sheen(c, 35);
  for (qreal base : {0.0, 0.5}) {
    sheen.setColorAt(base + 0.0, QColor(255, 255, 255, 0));
    // The gradient runs once around the circle starting at 35 degrees, so a position of 0.05 is 18
    // degrees on: the sheens peak at 53 and 233 degrees, opposite each other, and each is 36
    // degrees wide.
    sheen.setColorAt(base + 0.05, QColor(255, 255, 255, 34));
    sheen.setColorAt(base + 0.1, QColor(255, 255, 255, 0));
    sheen.setColorAt(base + 0.49, QColor(255, 255, 255, 0));
  }
  p.fillRect(image.rect(), sheen);
  QRadialGradient rim(c, 120);
  rim.setColorAt(0.0, QColor(0, 0, 0, 0));
  // Nothing is darkened up to 0.86 of the radius, about 103 pixels; from there the shadow grows
  // towards the edge.
  rim.setColorAt(0.86, QColor(0, 0, 0, 0));
  rim.setColorAt(1.0, QColor(0, 0, 0, 70));
  p.fillRect(image.rect(), rim);
  return image;
}

// The arm turns about (89, 12). Unturned it rests with the stylus on the outer tracks;
// the player turns it 20 degrees counter-clockwise to park it beside the disc. The tube
// runs nearly straight from the pivot to the stylus, so that the parked arm stays within
// the disc object, whose right edge lies 13 pixels right of the pivot.
constexpr int ARM_W = 104, ARM_H = 212;
QImage disc_tonearm() {
  QImage image = blank(ARM_W, ARM_H);
  QPainter p(&image);
  begin(p);
  const QPointF pivot(89, 12);
  const QPointF bend(50, 140), shell_start(43, 166), tip(31, 190);
  // Tube: dark edge, metal body, thin highlight.
  for (auto [width, color] : {std::pair<qreal, QColor>{7.5, QColor(0x4A, 0x50, 0x58)},
                              {5.0, QColor(0xCF, 0xD4, 0xDA)}}) {
    // The wider dark line comes first and the lighter one of 5 pixels on top, which leaves a dark
    // rim of 1.25 pixels on each side.
    p.setPen(line_pen(width, color));
    polyline(p, {pivot, bend, shell_start});
  }
  p.setPen(line_pen(1.2, QColor(255, 255, 255, 170)));
  polyline(p, {pivot + QPointF(-1.2, 6), bend + QPointF(-1.2, 0), shell_start + QPointF(-0.8, -1)});
  // Head shell along the last segment, with the stylus at its end.
  const QPointF along = (tip - shell_start) / std::hypot(tip.x() - shell_start.x(), tip.y() - shell_start.y());
  // Both are unit vectors, so the factors below are pixels: the shell is 11 wide and starts 2
  // before shell_start, overlapping the tube's end.
  const QPointF across(-along.y(), along.x());
  QPainterPath shell;
  shell.moveTo(shell_start - along * 2 + across * 5.5);
  shell.lineTo(tip + across * 5.5);
  shell.lineTo(tip - across * 5.5);
  shell.lineTo(shell_start - along * 2 - across * 5.5);
  shell.closeSubpath();
  p.setPen(line_pen(2.0, QColor(0x2A, 0x2E, 0x33)));
  p.setBrush(QColor(0x5A, 0x61, 0x6B));
  p.drawPath(shell);
  p.setPen(line_pen(2.2, QColor(0x9A, 0xA1, 0xAA)));
  polyline(p, {shell_start + across * 5.5 + along * 3, shell_start + across * 10 + along * 1});
  solid(p, ACCENT);
  p.drawEllipse(tip - along * 3, 2.2, 2.2);
  // Bearing at the pivot.
  solid(p, QColor(0x3A, 0x3E, 0x45));
  // Drawn last so that the bearing hides the round end of the tube.
  p.drawEllipse(pivot, 11.5, 11.5);
  p.setPen(QPen(QColor(0x5E, 0x65, 0x6E), 1.2));
  p.setBrush(QColor(0xC9, 0xCE, 0xD5));
  p.drawEllipse(pivot, 6.5, 6.5);
  solid(p, QColor(0x6C, 0x73, 0x7D));
  p.drawEllipse(pivot, 2.2, 2.2);
  return image;
}

// The program's icon for the desktop, from the same table as the window icon: PNGs in the
// hicolor theme's sizes and the SVG, under OUTPUT_DIR/hicolor/.
QImage app_icon(int size) {
  QImage image = blank(size, size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // The division is done in double; with integers the factor would lose its fraction.
  p.scale(size / double(APP_ICON_GRID), size / double(APP_ICON_GRID));
  size_t count = 0;
  const AppIconRect* rects = app_icon_rects(&count);
  // The rectangles are painted in table order, so later ones lie on top of earlier ones.
  for (size_t i = 0; i < count; ++i) {
    p.setBrush(QColor::fromRgb(rects[i].rgb));
    p.drawRoundedRect(QRectF(rects[i].x, rects[i].y, rects[i].width, rects[i].height), rects[i].radius,
                      rects[i].radius);
  }
  return image;
}

int write_app_icons() {
  for (int size : {48, 128, 256}) {
    // Gives folder names such as "48x48".
    const QByteArray folder = QByteArray::number(size) + "x" + QByteArray::number(size);
    save(app_icon(size), ("hicolor/" + folder + "/apps/tavro8.png").constData());
  }
  const QString svg_path = g_root + "/hicolor/scalable/apps/tavro8.svg";
  // The SVG does not go through save(), so its folder has to be made here.
  QDir().mkpath(QFileInfo(svg_path).path());
  QFile svg(svg_path);
  const std::string text = app_icon_svg();
  // If the file does not open, the write is not tried; a write shorter than the text counts as a
  // failure too.
  if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      svg.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
    std::fprintf(stderr, "image_gen: cannot write %s\n", qPrintable(svg_path));
    ++g_failures;
  }
  return g_failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before QGuiApplication, which picks its platform when constructed. A platform
  // already set in the environment is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Tested before the general argument count, which would reject the three arguments of this form.
  if (argc == 3 && std::strcmp(argv[1], "--app-icon") == 0) {
    g_root = QString::fromLocal8Bit(argv[2]);
    return write_app_icons();
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: image_gen OUTPUT_DIR | --app-icon OUTPUT_DIR\n");
    // Wrong usage ends with 2, a failed write with 1, so a build can tell them apart.
    return 2;
  }
  g_root = QString::fromLocal8Bit(argv[1]);

  save(glyph(48, g_back_round), "RES/png_icon_back.png");
  save(glyph(64, g_pc_conn), "RES/png_pc_conn.png");

  save(step_arrow(false), "RES/ASSETS/ARROW/img_arrow_down.png");
  save(step_arrow(true), "RES/ASSETS/ARROW/img_arrow_up.png");
  for (const KnobColor& k : KNOB_COLORS) {
    const QByteArray name = QByteArray("img_slider_") + k.name + ".png";
    // Each colour is drawn anew at both sizes instead of being scaled down, so that lines and
    // ridges stay on whole pixels. Seven colours give 14 files.
    save(knob(KNOB_NORMAL_W, KNOB_NORMAL_H, QColor(k.body)), ("RES/ASSETS/SLIDER/NORMAL/" + name).constData());
    save(knob(KNOB_SMALL_W, KNOB_SMALL_H, QColor(k.body)), ("RES/ASSETS/SLIDER/SMALL/" + name).constData());
  }

  // The mixed upper and lower case belongs to the paths: on a case-sensitive file system another
  // spelling is another file.
  save(glyph(48, g_back), "RES/COMMON/IMG_BACK.PNG");
  save(glyph(32, g_fullscreen), "RES/COMMON/img_fullscreen.png");
  save(glyph(32, g_home), "RES/COMMON/IMG_HOME.PNG");
  save(glyph(40, g_offline), "RES/COMMON/img_offline.png");
  save(glyph(40, g_online), "RES/COMMON/img_online.png");
  save(knob(KNOB_NORMAL_W, KNOB_NORMAL_H, QColor(NEUTRAL_KNOB)), "RES/COMMON/img_slider_normal.png");
  save(knob(KNOB_SMALL_W, KNOB_SMALL_H, QColor(NEUTRAL_KNOB)), "RES/COMMON/img_slider_small.png");
  save(glyph(24, g_edit), "RES/COMMON/IMG_EDIT.PNG");
  save(pager_arrow(true), "RES/COMMON/img_arrow_left.png");
  save(pager_arrow(false), "RES/COMMON/img_arrow_right.png");

  save(disc_body(), "RES/MEDIA/img_disc_body.png");
  save(disc_mask(), "RES/MEDIA/img_disc_mask.png");
  save(disc_tonearm(), "RES/MEDIA/img_disc_tonearm.png");
  save(glyph(32, g_music), "RES/MEDIA/img_usb_music.png");
  // Drawn from the glyph again at 24 pixels, not reduced from the 32-pixel image, so its lines
  // stay clean.
  save(glyph(24, g_music), "RES/MEDIA/img_usb_music_small.png");
  save(glyph(32, g_leave_folder), "RES/MEDIA/png_icon_leave_folder.png");
  save(glyph(48, g_next_song), "RES/MEDIA/png_icon_next_song.png");
  save(glyph(32, g_page_down), "RES/MEDIA/png_icon_pagedown.png");
  save(glyph(32, g_page_up), "RES/MEDIA/png_icon_pageup.png");
  save(glyph(48, g_pause), "RES/MEDIA/png_icon_pause.png");
  save(glyph(48, g_play), "RES/MEDIA/png_icon_play.png");
  save(glyph(48, g_prev_song), "RES/MEDIA/png_icon_prev_song.png");
  save(glyph(32, g_refresh), "RES/MEDIA/png_icon_refresh.png");
  save(glyph(32, g_repeat_all), "RES/MEDIA/png_icon_repeat_all.png");
  save(glyph(32, g_repeat_one), "RES/MEDIA/png_icon_repeat_one.png");
  save(glyph(128, g_bluetooth), "RES/MEDIA/img_bluetooth.png");
  save(glyph(24, g_record_small), "RES/MEDIA/img_record_small.png");
  save(glyph(128, g_coaxial), "RES/MEDIA/img_coaxial.png");
  save(glyph(128, g_usbaudio), "RES/MEDIA/img_usbaudio.png");
  save(glyph(128, g_optical), "RES/MEDIA/img_optical.png");

  save(glyph(32, g_copy), "RES/SETTING/png_icon_copy.png");
  save(glyph(32, g_group), "RES/SETTING/png_icon_group.png");
  save(glyph(32, g_lang), "RES/SETTING/png_icon_lang.png");
  save(glyph(32, g_mode), "RES/SETTING/png_icon_mode.png");
  save(glyph(32, g_ok), "RES/SETTING/png_icon_ok.png");
  save(glyph(32, g_setting), "RES/SETTING/png_icon_setting.png");
  save(glyph(32, g_dca), "RES/SETTING/png_icon_dca.png");
  save(glyph(32, g_network), "RES/SETTING/png_icon_network.png");
  save(glyph(32, g_wifi_conn), "RES/SETTING/png_icon_wifi_conn.png");
  save(glyph(32, g_wifi_disconn), "RES/SETTING/png_icon_wifi_disconn.png");

  return g_failures == 0 ? 0 : 1;
}
