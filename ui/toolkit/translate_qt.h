#pragma once
#include <QString>

#include "core/text/translate.h"

// tr() for Qt widgets: the translated text as a QString.
inline QString trq(const char* key) { return QString::fromUtf8(::tr(key)); }
