#include "ui/toolkit/text_box.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <cstring>

#include "core/base/utf8.h"
#include "ui/toolkit/window.h"

namespace {

TextBoxHandlers g_handlers{};
QFont* g_font = nullptr;  // set before the box exists: applied when it is created

class NativeTextBox : public QLineEdit {
 public:
  explicit NativeTextBox(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignCenter);
    setFrame(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    if (g_font) {
      setFont(*g_font);
    } else {
      QFont f = font();
      f.setPixelSize(24);
      f.setWeight(QFont::Normal);
      setFont(f);
    }
    setGeometry(10, 10, 200, 100);
    hide();
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      if (g_handlers.commit) g_handlers.commit();
      event->accept();
      return;
    }
    if (event->key() == Qt::Key_Escape && g_handlers.cancel) g_handlers.cancel();
    QLineEdit::keyPressEvent(event);
  }
};

// Guarded: the box dies with the main window.
QPointer<NativeTextBox> g_box;

}  // namespace

void text_box_set_handlers(const TextBoxHandlers& handlers) { g_handlers = handlers; }

bool text_box_create() {
  if (g_box) return true;
  if (!window_screen()) return false;
  // On the screen, whose coordinates the rectangles are given in.
  g_box = new NativeTextBox(window_screen());
  return true;
}

void text_box_show(int x, int y, int width, int height, const char* text) {
  if (!text_box_create()) return;
  g_box->setGeometry(x, y, width, height);
  g_box->setText(QString::fromUtf8(text ? text : ""));
  g_box->show();
  g_box->raise();
  g_box->selectAll();
  g_box->setFocus(Qt::OtherFocusReason);
}

void text_box_hide() {
  if (!g_box) return;
  g_box->hide();
  // A typed secret does not stay behind in the hidden box (setText also drops the undo
  // history, which clear() would extend).
  g_box->setText(QString());
  g_box->setEchoMode(QLineEdit::Normal);
}

void text_box_set_masked(bool masked) {
  if (text_box_create()) g_box->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void text_box_get_text(char* buffer, size_t size) {
  if (size == 0) return;
  const QByteArray utf8 = g_box ? g_box->text().toUtf8() : QByteArray();
  const size_t n = utf8_cut_length(utf8.constData(), static_cast<size_t>(utf8.size()), size - 1);
  std::memcpy(buffer, utf8.constData(), n);
  buffer[n] = '\0';
}

void text_box_set_font(const QFont& font) {
  if (!g_font) g_font = new QFont(font);
  else *g_font = font;
  if (g_box) g_box->setFont(font);
}

QLineEdit* text_box_widget() { return g_box; }
