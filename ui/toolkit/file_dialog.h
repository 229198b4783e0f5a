#pragma once

// The desktop's save and open dialogs for scene files ("SCN Files (*.scn)", "All Files
// (*.*)", default extension "scn"). They never block the main loop: the dialog is shown
// and this returns; the chosen path arrives later through the handler, and a cancelled
// dialog calls nothing.
//
// Tests and scripts choose the file without a person: when TAVRO8_SCENE_FILE is set, no
// dialog is shown and its value is delivered as the chosen path on the next pass of the
// main loop (an empty value stands for a cancelled dialog).

using FileChosenFn = void (*)(const char* path, void* user);

void file_dialog_save(FileChosenFn on_chosen, void* user);
void file_dialog_open(FileChosenFn on_chosen, void* user);
