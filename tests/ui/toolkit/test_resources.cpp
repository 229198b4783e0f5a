// The volume's font and images as the widgets get them, and the contact sheet of every
// image of the volume.
#include <QBuffer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/startup.h"
#include "assets/volume/builtin_images.h"
#include "assets/volume/volume.h"
#include "core/resources/res_path.h"
#include "core/text/translate.h"
#include "support/shots.h"
#include "support/volume_tools.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/images.h"
#include "ui/toolkit/text_box.h"
#include "ui/toolkit/window.h"

namespace {

// Compared through QFontInfo, which reports the font Qt really uses and not the one asked for, so
// a silent substitute from the system fails the check.
const char* const FAMILY = "TAVRO8 Sans";

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The volume is mounted before the window exists, and each step is an assert because the tests
    // dereference what comes out of it.
    ASSERT_TRUE(res_mount_builtin());
    ASSERT_TRUE(window_create(SCREEN_WIDTH, SCREEN_HEIGHT));
  }
  void TearDown() override {
    window_destroy();
    // Some tests mount a small volume held in a local vector. Mounting the built-in one again
    // keeps that from carrying over into the next test.
    res_mount_builtin();
  }
};

TEST_F(ResourcesTest, FontGetKeepsOneFontPerSizeAndFallsBackOutsideOneToSixtyFour) {
  const QFont* f24 = font_get(24);
  // Pointers are compared, not values: a second request for a size must return the same object.
  EXPECT_EQ(font_get(24), f24);
  EXPECT_EQ(f24->pixelSize(), 24);
  EXPECT_EQ(QFontInfo(*f24).family(), FAMILY);
  // Qt reads the font where it lies in the volume's image: no copy of its 1.3 MB.
  EXPECT_TRUE(font_in_place());
  // The two ends of the accepted range; 0 and 65 below are the first sizes outside it.
  for (int size : {1, 64}) {
    const QFont* f = font_get(size);
    EXPECT_EQ(f->pixelSize(), size);
    EXPECT_EQ(font_get(size), f);
  }
  const int made = font_cache_count();
  window_screen()->setFont(*font_get(20));
  for (int size : {0, 65, -1, 1000}) {
    const QFont* f = font_get(size);
    EXPECT_EQ(*f, window_screen()->font()) << size;
    EXPECT_NE(f, font_get(20)) << size;  // a copy of the screen's font, not a cached size
  }
  EXPECT_EQ(font_cache_count(), made);
}

TEST_F(ResourcesTest, StartUpMakesTheStandardFontsTheScreenFontAndTheTextBoxFont) {
  startup_create_fonts();
  const std::pair<const QFont*, int> standard[] = {{font_14, 14}, {font_16, 16}, {font_20, 20},
                                                   {font_22, 22}, {font_24, 24}, {font_32, 32}};
  for (const auto& [font, size] : standard) {
    ASSERT_NE(font, nullptr) << size;
    // The global is the cache's own object for that size, not a second font with equal settings.
    EXPECT_EQ(font, font_get(size));
    EXPECT_EQ(font->pixelSize(), size);
    EXPECT_EQ(QFontInfo(*font).family(), FAMILY);
  }
  // Lives on the stack although it has a parent: it is destroyed at the end of the test body,
  // before TearDown destroys the window, so the parent never gets to delete it.
  QWidget child(window_screen());
  EXPECT_EQ(QFontInfo(child.font()).family(), FAMILY);  // inherited
  EXPECT_EQ(child.font().pixelSize(), 20);
  ASSERT_TRUE(text_box_create());
  EXPECT_EQ(QFontInfo(text_box_widget()->font()).family(), FAMILY);
  // The text box has a size of its own and does not inherit the screen's 20.
  EXPECT_EQ(text_box_widget()->font().pixelSize(), 24);
}

TEST_F(ResourcesTest, WithoutAFontOnTheVolumeEverySizeIsTheScreenFont) {
  // The only file under FONT is empty, so the volume offers no font data at all.
  std::vector<uint8_t> image = build_test_volume({{"FONT/empty.ttf", ""}, {"RES/x.png", "x"}});
  ASSERT_TRUE(res_mount(image.data(), image.size()));
  // The cache has to be emptied after the mount: a size 24 made from the previous volume would
  // otherwise still be returned. The same order, mount and then reset, brings the real font back
  // below.
  font_cache_reset();
  const QFont* f = font_get(24);
  EXPECT_EQ(*f, window_screen()->font());
  // The fallback is not entered in the cache, so it cannot be mistaken for a real font of that
  // size later.
  EXPECT_EQ(font_cache_count(), 0);
  res_mount_builtin();
  font_cache_reset();
  EXPECT_EQ(QFontInfo(*font_get(24)).family(), FAMILY);
}

// Every text the program can show, in both languages, has its glyphs in the subset.
TEST_F(ResourcesTest, TheFontHoldsEveryCharacterOfTheTranslationTables) {
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(res_read_file(font_file_path(), &bytes));
  // Built from the file's own bytes, outside Qt's font matching, so supportsCharacter answers for
  // this one face and no fallback font can hide a missing glyph. The size 20 has no bearing on
  // which characters are there.
  const QRawFont raw(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())), 20);
  ASSERT_TRUE(raw.isValid());
  int checked = 0;
  // The list of packs ends with a null pointer and each table with a null key. A pack may have no
  // table, and a pair may have no text; both are skipped.
  for (const UiLanguage* const* pack = tr_builtin_packs; *pack; ++pack) {
    if (!(*pack)->table) continue;
    for (const TrPair* pair = (*pack)->table; pair->key; ++pair) {
      for (const char* text : {pair->key, pair->text}) {
        if (!text) continue;
        // Whole code points, so a character outside the basic plane is looked up once and not as
        // two surrogate halves.
        for (char32_t c : QString::fromUtf8(text).toUcs4()) {
          // Control characters such as a line break have no glyph to look for.
          if (c < 0x20 || c == 0x7F) continue;
          ++checked;
          EXPECT_TRUE(raw.supportsCharacter(c)) << "U+" << std::hex << static_cast<uint32_t>(c) << " in \"" << text
                                                << "\"";
        }
      }
    }
  }
  // Keeps the test from passing on empty tables, where the loops would check nothing.
  EXPECT_GT(checked, 500);
  // The range covers the literal's closing zero as well, which the !c lets through.
  for (char32_t c : U"-∞dB0123456789通道静音监听辅助输出主输出（）：／！") EXPECT_TRUE(!c || raw.supportsCharacter(c));
}

TEST_F(ResourcesTest, ImagesAreDecodedOncePerPathWhateverItsSpelling) {
  // A reference into the cache, still used at the end of the test after many more images have been
  // loaded, so loading must not move or drop earlier entries.
  const QImage& home = image_get("res/common/img_home.png");
  ASSERT_FALSE(home.isNull());
  EXPECT_EQ(home.size(), QSize(32, 32));
  // Equal addresses show that upper case, a drive prefix and backslashes all lead to the same
  // entry and not to a second decode.
  EXPECT_EQ(&image_get(res_path("RES/COMMON/IMG_HOME.PNG")), &home);
  EXPECT_EQ(&image_get("0:\\res\\common\\img_home.png"), &home);
  EXPECT_TRUE(image_get("res/common/nothing.png").isNull());
  EXPECT_TRUE(image_get("font/LICENSE.TXT").isNull());  // not a PNG

  // Knobs for the faders the pages lay out: normal on the fader layer, small on the overview.
  for (const char* color : {"black", "blue", "gold", "green", "grey", "orange", "red"}) {
    EXPECT_EQ(image_get(res_path((std::string("res/assets/slider/normal/img_slider_") + color + ".png").c_str())).size(),
              QSize(44, 26))
        << color;
    EXPECT_EQ(image_get(res_path((std::string("res/assets/slider/small/img_slider_") + color + ".png").c_str())).size(),
              QSize(30, 18))
        << color;
  }

  // The alpha must survive in every pixel. The colour is compared only where the alpha is 255, as
  // partly transparent pixels may round. The colour check is an assert, so one wrong tint stops at
  // the first pixel and does not report up to 1024 of them.
  const QImage red = image_recolor(home, QColor(0xF8, 0, 0));
  for (int y = 0; y < home.height(); ++y)
    for (int x = 0; x < home.width(); ++x) {
      EXPECT_EQ(qAlpha(red.pixel(x, y)), qAlpha(home.pixel(x, y)));
      if (qAlpha(red.pixel(x, y)) == 255) {
        ASSERT_EQ(red.pixel(x, y), qRgb(0xF8, 0, 0));
      }
    }
}

TEST_F(ResourcesTest, PreloadDecodesPngsWithAlphaAndJfifFilesAsTrueColour) {
  // Unlike image_get, this hands over an image that the caller must delete, and reports failure
  // with a null pointer.
  QImage* body = image_preload("res/media/img_disc_body.png");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->size(), QSize(240, 240));
  EXPECT_TRUE(body->hasAlphaChannel());
  EXPECT_EQ(qAlpha(body->pixel(0, 0)), 0);  // outside the disc
  delete body;

  QImage photo(40, 30, QImage::Format_RGB32);
  photo.fill(QColor(0x20, 0x90, 0xE0));
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(photo.save(&buffer, "JPEG"));
  // Makes sure that Qt's writer produced a JFIF header, since the files below are meant to test
  // that kind of JPEG.
  ASSERT_EQ(std::memcmp(jpeg.constData(), "\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), 0);
  // photo.png holds the same JPEG bytes, so the content and not the extension has to choose the
  // decoder. broken.png starts with a proper PNG signature and fails only after it.
  std::vector<uint8_t> image = build_test_volume({{"RES/photo.jpg", jpeg.toStdString()},
                                                  {"RES/photo.png", jpeg.toStdString()},
                                                  {"RES/broken.png", "\x89PNG\r\n\x1a\n broken"},
                                                  {"RES/empty.png", ""}});
  ASSERT_TRUE(res_mount(image.data(), image.size()));
  for (const char* path : {"0:res/photo.jpg", "0:res/photo.png"}) {
    QImage* decoded = image_preload(path);
    ASSERT_NE(decoded, nullptr) << path;
    EXPECT_EQ(decoded->size(), QSize(40, 30));
    EXPECT_EQ(decoded->format(), QImage::Format_RGB16);
    // RGB16 keeps five bits of blue: 224 becomes 28 and expands to 231, already 7 off. The limit
    // of 12 leaves a little more for the JPEG loss.
    EXPECT_NEAR(qBlue(decoded->pixel(20, 15)), 0xE0, 12);
    delete decoded;
  }
  for (const char* path : {"0:res/broken.png", "0:res/empty.png", "0:res/missing.png"})
    EXPECT_EQ(image_preload(path), nullptr) << path;
}

TEST_F(ResourcesTest, CompiledInImagesDecodeAtTheirHeaderSizes) {
  builtin_images_complete();
  for (const BuiltinImage* b : {&builtin_png_icon_back, &builtin_png_pc_conn}) {
    // The width and height are stored beside the compressed data, so the two can drift apart when
    // an image is replaced; this check ties them together.
    const QImage image = image_builtin(*b);
    ASSERT_FALSE(image.isNull()) << b->name;
    EXPECT_EQ(image.size(), QSize(b->width, b->height)) << b->name;
  }
}

// ---- the contact sheet ----

const QColor SHEET_BG(0x1B, 0x1E, 0x23);
const QColor SHEET_TILE_BG(0x2A, 0x2E, 0x35);
const QColor TEXT_DIM(0xA8, 0xAF, 0xB8);
const QColor ACCENT(0x2E, 0xC4, 0xF0);

// The player's disc as the page draws it: body turned by `turn`, mask, tonearm turned by
// `arm` about its pivot (89, 12), all inside an object of (body + 48) x (body + 16).
QImage disc_preview(qreal turn, qreal arm) {
  const QImage& body = image_get("res/media/img_disc_body.png");
  const QImage& mask = image_get("res/media/img_disc_mask.png");
  const QImage& tonearm = image_get("res/media/img_disc_tonearm.png");
  QImage out(body.width() + 48, body.height() + 16, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(out.width() / 2.0, out.height() / 2.0);
  // With a body of 240 x 240 the picture is 288 x 256, its centre (144, 128) and the body's corner
  // (24, 8).
  const QPointF body_origin = centre - QPointF(body.width() / 2.0, body.height() / 2.0);
  // Only the body turns. Restoring the painter before the mask is drawn keeps the mask still.
  p.save();
  p.translate(centre);
  p.rotate(turn);
  p.drawImage(QPointF(-body.width() / 2.0, -body.height() / 2.0), body);
  p.restore();
  p.drawImage(centre - QPointF(mask.width() / 2.0, mask.height() / 2.0), mask);
  const QPointF arm_origin = body_origin + QPointF(body.width() / 2.0 + 42, 2);
  // Moves the origin to the pivot, turns, then draws the image shifted back by the same (89, 12),
  // so that point of the tonearm stays put at any angle. For the 240 px body the arm's corner is
  // (186, 10) and the pivot (275, 22).
  p.translate(arm_origin + QPointF(89, 12));
  p.rotate(arm);
  p.drawImage(QPointF(-89, -12), tonearm);
  return out;
}

struct Tile {
  QString name;
  QImage image;
};

// Lays tiles out in rows; returns the y below the last row.
int draw_tiles(QPainter& p, const std::vector<Tile>& tiles, int x0, int y, int width, const QFont& font) {
  const QFontMetrics metrics(font);
  const int name_h = metrics.height() + 6;
  int x = x0, row_h = 0;
  // Tiles wait here until their row is full, because the row's height is known only then. The
  // rectangles carry just x and width, and the pointers stay good because the tiles outlive the
  // call.
  std::vector<std::pair<QRect, const Tile*>> row;
  // Paints the waiting row with every cell as high as the tallest, then moves y down and resets x,
  // row_h and the row for the next one.
  auto flush = [&] {
    for (auto& [rect, tile] : row) {
      const QRect cell(rect.x(), y, rect.width(), row_h);
      p.setPen(Qt::NoPen);
      p.setBrush(SHEET_TILE_BG);
      p.drawRoundedRect(cell, 8, 8);
      // The room left for the picture after 12 px above and the name's strip below; smaller
      // pictures are centred in it.
      const QRect art(cell.x(), cell.y() + 12, cell.width(), row_h - 24 - name_h);
      p.drawImage(art.x() + (art.width() - tile->image.width()) / 2, art.y() + (art.height() - tile->image.height()) / 2,
                  tile->image);
      p.setFont(font);
      p.setPen(TEXT_DIM);
      p.drawText(QRect(cell.x() + 4, cell.bottom() - name_h - 4, cell.width() - 8, name_h), Qt::AlignCenter,
                 metrics.elidedText(tile->name, Qt::ElideMiddle, cell.width() - 8));
    }
    y += row_h + 10;
    row.clear();
    x = x0;
    row_h = 0;
  };
  for (const Tile& tile : tiles) {
    // The widest of three needs: 150 px, the image with 28 px of padding, the name with 16. A 44
    // px knob with a short name gets 150, a 240 px disc at least 268.
    const int w = std::max(std::max(150, tile.image.width() + 28), metrics.horizontalAdvance(tile.name) + 16);
    const int h = tile.image.height() + 24 + name_h + 12;
    // The test for an empty row lets a tile wider than the sheet stand in a row of its own;
    // without it a row with nothing in it would be flushed first and leave a gap.
    if (x + w > x0 + width && !row.empty()) flush();
    row.emplace_back(QRect(x, 0, w, 0), &tile);
    row_h = std::max(row_h, h);
    x += w + 10;
  }
  // The last row has no following tile to push it out.
  if (!row.empty()) flush();
  return y;
}

TEST_F(ResourcesTest, ContactSheetOfTheVolume) {
  startup_create_fonts();
  VolumeWalk walk;
  ASSERT_EQ(walk_volume(&walk, "RES"), FAT_OK);
  // A map, so the folders come out in the same alphabetical order on every run.
  std::map<std::string, std::vector<Tile>> groups;
  int images = 0;
  for (const auto& [path, bytes] : walk.files) {
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    // The length is tested first, since size() - 4 would wrap round for a shorter path.
    if (lower.size() < 4 || lower.compare(lower.size() - 4, 4, ".png") != 0) continue;
    const QImage& image = image_get(path.c_str());
    ASSERT_FALSE(image.isNull()) << path;
    const size_t slash = path.rfind('/');
    // The slash was found in path but cuts lower. That works because lowering goes byte by byte
    // and keeps every position.
    const QString folder = QString::fromStdString(lower.substr(0, slash));
    groups[folder.toStdString()].push_back({QString::fromStdString(path.substr(slash + 1)), image});
    ++images;
  }
  // An exact count: adding or removing a PNG under RES means changing it here. It is not an
  // assert, so the sheet is still drawn when the number is off.
  EXPECT_EQ(images, 58);

  const int width = 1280, margin = 28;
  // The final height is known only after everything is drawn, so the sheet starts tall and is
  // cropped at the end. The content has to fit in 4000 px, as the painter drops what lies below.
  // From here y is the running position that each section moves down.
  QImage sheet(width, 4000, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(SHEET_BG);
  QPainter p(&sheet);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  int y = margin;
  p.setPen(Qt::white);
  p.setFont(*font_32);
  p.drawText(QRect(margin, y, width - 2 * margin, 44), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8("TAVRO8 资源卷 · resource volume"));
  y += 48;
  std::vector<uint8_t> font_bytes;
  res_read_file(font_file_path(), &font_bytes);
  p.setFont(*font_16);
  p.setPen(TEXT_DIM);
  p.drawText(QRect(margin, y, width - 2 * margin, 24), Qt::AlignLeft | Qt::AlignVCenter,
             QString("FAT12, %1 bytes · %2 images · %3 (%4 bytes, %5)")
                 .arg(QLocale(QLocale::English).toString(static_cast<qlonglong>(resource_volume_size())))
                 .arg(images)
                 .arg(QString::fromUtf8(font_file_path()))
                 .arg(QLocale(QLocale::English).toString(static_cast<qlonglong>(font_bytes.size())))
                 .arg(QFontInfo(*font_20).family()));
  y += 40;

  for (const auto& [folder, tiles] : groups) {
    p.setFont(*font_20);
    p.setPen(ACCENT);
    p.drawText(QRect(margin, y, width - 2 * margin, 28), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(folder));
    y += 34;
    // Sorted as a copy, because the map is walked through const references.
    std::vector<Tile> sorted = tiles;
    std::sort(sorted.begin(), sorted.end(), [](const Tile& a, const Tile& b) {
      return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    y = draw_tiles(p, sorted, margin, y, width - 2 * margin, *font_14) + 8;
  }

  p.setFont(*font_20);
  p.setPen(ACCENT);
  p.drawText(QRect(margin, y, width - 2 * margin, 28), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8("res/media: the spinning disc as the player draws it"));
  y += 34;
  // The parked arm is given as -20, the same angle as the 340° in its label.
  y = draw_tiles(p,
                 {{QString::fromUtf8("parked (tonearm 340°)"), disc_preview(0, -20)},
                  {QString::fromUtf8("playing (tonearm 0°, disc 120°)"), disc_preview(120, 0)}},
                 margin, y, width - 2 * margin, *font_14) +
      8;

  p.setFont(*font_20);
  p.setPen(ACCENT);
  p.drawText(QRect(margin, y, width - 2 * margin, 28), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8("font: the standard sizes"));
  y += 38;
  const std::pair<const QFont*, const char*> fonts[] = {{font_14, "font_14"}, {font_16, "font_16"},
                                                        {font_20, "font_20"}, {font_22, "font_22"},
                                                        {font_24, "font_24"}, {font_32, "font_32"}};
  for (const auto& [font, name] : fonts) {
    // Each line is as high as its own font needs, so the large sizes do not run into each other;
    // the names in the left 90 px stay in font_14.
    const int line_h = QFontMetrics(*font).height() + 10;
    p.setFont(*font_14);
    p.setPen(TEXT_DIM);
    p.drawText(QRect(margin, y, 90, line_h), Qt::AlignLeft | Qt::AlignVCenter, name);
    p.setFont(*font);
    p.setPen(Qt::white);
    p.drawText(QRect(margin + 90, y, width - 2 * margin - 90, line_h), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("调音台 通道1 静音 监听 主输出 -∞ dB · Mixer CH1 MUTE SOLO 0123456789"));
    y += line_h;
  }
  y += margin;
  // Painting must be finished before the image is copied and saved. The margin just added to y
  // becomes the space at the foot of the cropped picture.
  p.end();
  const QImage cropped = sheet.copy(0, 0, width, y);
  // QImage does not create folders, so the save fails if the shots folder does not exist.
  EXPECT_TRUE(cropped.save(QString(TAVRO8_SHOTS_DIR) + "/resources.png"));
}

}  // namespace
