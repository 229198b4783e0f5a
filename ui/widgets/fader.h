#pragma once
#include <QFont>
#include <QImage>
#include <QStaticText>
#include <cstdint>
#include <string>

#include "core/view/fader_law.h"
#include "ui/toolkit/box.h"

// A vertical fader drawn by the program: a rounded track lit below the knob with a glow,
// a dB scale of ten marks, and a knob image. It holds a level in tenths of a dB and maps
// it to the knob position through the fader law. A press on the knob starts a drag
// (the page does not scroll under it); each change of the level during the drag sends
// EVENT_VALUE_CHANGED. A press elsewhere on the fader does nothing of its own.
//
// The state is a plain record; change it with the fader_* functions.
class Fader : public Box {
 public:
  explicit Fader(QWidget* parent = nullptr);

  const int32_t* law = fader_law;
  int32_t law_count = FADER_LAW_COUNT;
  std::string knob_path;      // resource path of the knob image; empty for none
  int16_t knob_w = 0;         // size of the knob image; 0 x 0 when it could not be read
  int16_t knob_h = 0;
  QImage knob_image;          // the knob picture, premultiplied for drawing
  FaderGeometry geo{};        // track, ticks and travel, relative to the fader
  uint16_t fill_color = 0x57EF;
  bool dragging = false;
  int32_t value = 0;          // level in 0.1 dB; the law spans -1200 .. 100
  int32_t grab_offset = 0;    // pointer row minus knob centre at the press

 protected:
  void class_event(Event* event) override;
  void draw_content(QPainter& painter) override;
  void resizeEvent(QResizeEvent* event) override;
  void style_hook() override;

 private:
  friend void fader_refresh_geometry(Fader* fader);
  void draw_scale(QPainter& painter, uint8_t opa);
  void draw_glow_bar(QPainter& painter, const QRect& bar, const QColor& color);
  void draw_drag_halo(QPainter& painter, const QRect& knob, const QColor& color);

  // Scale labels laid out once per font and colour.
  QFont scale_font_;
  uint16_t scale_color_ = 0;
  bool scale_valid_ = false;
  QStaticText scale_text_[FADER_SCALE_COUNT];
  // Glow pictures, rebuilt when the colour or size changes: a short capsule of the track
  // width (sliced to any length) and the halo of a dragged knob.
  QImage glow_bar_;
  uint32_t glow_bar_key_ = 0;
  QImage glow_halo_;
  uint64_t glow_halo_key_ = 0;
};

// A fader with the base style (radius 8, white, 2-px border 0xE71C over the content,
// text 0x2104, padding 16, row gap 10, column gap 2, line 0x9CF3), the neutral knob
// image, value 0, 130 x 130.
Fader* fader_create(QWidget* parent);
// `path` as res_path gives it; the size comes from the image. A path that cannot be read
// leaves the knob size 0 x 0 (a green stand-in is drawn).
void fader_set_knob_image(Fader* fader, const char* path);
void fader_set_fill_color(Fader* fader, uint16_t color);
// Stores the level as given (no clamping, no event) and redraws.
void fader_set_value(Fader* fader, int32_t tenths_db);
int32_t fader_value(const Fader* fader);
// Knob-centre limits (rows relative to the fader), to line meters up with the travel.
int32_t fader_travel_top(const Fader* fader);
int32_t fader_travel_bottom(const Fader* fader);
// Where the knob is drawn and hit, relative to the fader.
QRect fader_knob_rect(const Fader* fader);
// Row of the knob centre for the current level.
int32_t fader_knob_y(const Fader* fader);
