/*
 * Asks for a scene file to save or open and hands its path to the caller's callback, from a Qt
 * dialog or, when the environment variable is set, from that variable without a dialog.
 */
#include "ui/toolkit/file_dialog.h"

#include <QFileDialog>
#include <QStringList>

#include <cstdlib>
#include <string>

#include "core/base/timer.h"
#include "ui/toolkit/window.h"

namespace {

constexpr const char* PATH_VARIABLE = "TAVRO8_SCENE_FILE";

// Keeps its own copy of the path until deliver, which frees it, has run.
struct Chosen {
  FileChosenFn on_chosen;
  void* user;
  std::string path;
};

void deliver(void* arg) {
  auto* c = static_cast<Chosen*>(arg);
  // A variable that is set but empty still suppresses the dialog, and the callback is not called.
  if (!c->path.empty()) c->on_chosen(c->path.c_str(), c->user);
  delete c;
}

void show(bool save, FileChosenFn on_chosen, void* user) {
  if (const char* path = std::getenv(PATH_VARIABLE)) {
    async_call(deliver, new Chosen{on_chosen, user, path});
    return;
  }
  auto* dialog = new QFileDialog(window_main());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog->setNameFilters(QStringList{"SCN Files (*.scn)", "All Files (*.*)"});
  dialog->setDefaultSuffix("scn");
  // The path pointer is good only during the callback, so a receiver that needs it longer must
  // copy it. Cancelling emits no fileSelected, so the callback does not run.
  QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [on_chosen, user](const QString& path) {
    const QByteArray utf8 = path.toUtf8();
    on_chosen(utf8.constData(), user);
  });
  // open(), not exec(): the main loop keeps turning while the dialog is up.
  dialog->open();
}

}  // namespace

void file_dialog_save(FileChosenFn on_chosen, void* user) { show(true, on_chosen, user); }
void file_dialog_open(FileChosenFn on_chosen, void* user) { show(false, on_chosen, user); }
