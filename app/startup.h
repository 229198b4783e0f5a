#pragma once

// The program: start-up in its fixed order, then the main loop until the window closes.
// Returns 0 after a normal end and -1 when the window cannot be created; "-mkdef" and an
// unknown option end the process themselves.
int app_main(int argc, char** argv);

// The same in three steps, so a test can run the whole program in its own process:
// start-up (0 when the program runs, else the status to end with; a QApplication that
// already exists is used), the main loop until quit is requested, and the clean-up.
int app_start(int argc, char** argv);
void app_loop();
void app_stop();

// The fonts of the volume at their standard sizes; font_20 becomes the screen's text font
// (and the theme's, in which boxes without a font of their own draw) and the text box
// gets the 24-pixel font.
void startup_create_fonts();

// Window client size in logical pixels.
constexpr int SCREEN_WIDTH = 1280;
constexpr int SCREEN_HEIGHT = 800;
