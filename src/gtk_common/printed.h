// printf-style formatting into a std::string, for the style texts that each
// toolkit's layout style builds at run time.
#pragma once

#include <glib.h>

#include <cstdarg>
#include <string>

inline std::string Printed(const char* format, ...) G_GNUC_PRINTF(1, 2);
inline std::string Printed(const char* format, ...) {
  va_list args;
  va_start(args, format);
  gchar* text = g_strdup_vprintf(format, args);
  va_end(args);
  std::string result = text;
  g_free(text);
  return result;
}
