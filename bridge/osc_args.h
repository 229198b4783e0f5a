#pragma once
#include <lo/lo_osc_types.h>

#include <cstdint>
#include <cstring>

// The arguments of a decoded message. liblo's argument pointers lie on the 4-byte
// boundaries of the OSC encoding while its lo_arg union asks for 8 (it holds doubles),
// so an argument is read by copying its bytes, never through the union's members.

inline int32_t osc_arg_int32(const lo_arg* arg) {
  int32_t v;
  std::memcpy(&v, arg, sizeof v);
  return v;
}
inline int64_t osc_arg_int64(const lo_arg* arg) {
  int64_t v;
  std::memcpy(&v, arg, sizeof v);
  return v;
}
inline float osc_arg_float(const lo_arg* arg) {
  float v;
  std::memcpy(&v, arg, sizeof v);
  return v;
}
inline double osc_arg_double(const lo_arg* arg) {
  double v;
  std::memcpy(&v, arg, sizeof v);
  return v;
}
inline const char* osc_arg_string(const lo_arg* arg) { return reinterpret_cast<const char*>(arg); }
