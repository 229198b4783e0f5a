#pragma once
#include "ui/shell/page.h"

class Box;
class Label;

// The language sub-page ("set_lang", page 14): "English" and "简体中文" as an exclusive
// choice stored in the settings file. The running program keeps its language; a notice
// asks for a restart.

extern const PageDescriptor language_page;

// ---- for the tests and the pictures (nullptr until the page was built) ----
Box* language_button(bool english);
Label* language_notice();
