#pragma once
#include <cstdint>

// The number of a mixer parameter, as it travels on the wire. The numbering itself
// lives in core/model/param_ids.h; the handler table and the link need only the type.
using ParamId = uint16_t;
