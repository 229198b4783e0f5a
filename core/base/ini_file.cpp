/*
 * Looks up and changes single values in INI text, and does the same for files. The text is cut
 * into lines and each line is judged afresh as a header, a key line or neither, so nothing is kept
 * between calls. A change touches one line or adds new ones, then joins all lines again. The file
 * functions load the whole file, hand it to the text functions and, for a write, swap the result
 * in by rename. They use errno to tell a missing file from one that cannot be read.
 */
#include "core/base/ini_file.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <strings.h>
#include <vector>

namespace {

struct Line {
  std::string text;  // without its line ending
};

// A final newline adds no empty line: "a\r\nb\n" gives "a" and "b" with crlf set. Empty text gives
// no lines.
std::vector<Line> split_lines(const std::string& text, bool* crlf) {
  std::vector<Line> lines;
  *crlf = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      *crlf = true;
    }
    lines.push_back({std::move(line)});
    start = end + 1;
  }
  return lines;
}

std::string trim(const std::string& s) {
  const char* space = " \t\r\n\f\v";
  const size_t first = s.find_first_not_of(space);
  if (first == std::string::npos) return {};
  const size_t last = s.find_last_not_of(space);
  return s.substr(first, last - first + 1);
}

bool same_name(const std::string& a, const char* b) {
  // A name from the file may hold a zero byte, where strcasecmp would stop and match just the part
  // before it.
  return a.find('\0') == std::string::npos && strcasecmp(a.c_str(), b) == 0;
}

// "[name]" → name; false for any other line.
bool section_header(const std::string& line, std::string* name) {
  const std::string t = trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  // The first ']' closes the name and the rest is ignored, so "[app] ; note" gives "app".
  const size_t close = t.find(']');
  if (close == std::string::npos) return false;
  *name = trim(t.substr(1, close - 1));
  return true;
}

// "key = value" → key, value; false for comments and lines without '='.
bool key_line(const std::string& line, std::string* key, std::string* value) {
  const std::string t = trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '#' || t[0] == '[') return false;
  // The first '=' splits the line: "a=b=c" has the key "a" and the value "b=c".
  const size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  *key = trim(t.substr(0, eq));
  std::string v = trim(t.substr(eq + 1));
  // The size check keeps a lone quote from counting as its own pair. One pair is removed after
  // trimming, so blanks inside the quotes survive.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  *value = v;
  return true;
}

}  // namespace

bool ini_text_get(const std::string& text, const char* section, const char* key, std::string* value) {
  bool crlf;
  bool in_section = false;
  for (const Line& line : split_lines(text, &crlf)) {
    std::string name, k, v;
    if (section_header(line.text, &name)) {
      // Each header switches the search on or off, so a section that appears twice is searched in
      // both places and the first matching key wins.
      in_section = same_name(name, section);
    } else if (in_section && key_line(line.text, &k, &v) && same_name(k, key)) {
      *value = v;
      return true;
    }
  }
  return false;
}

std::string ini_text_set(const std::string& text, const char* section, const char* key, const char* value) {
  bool crlf;
  std::vector<Line> lines = split_lines(text, &crlf);
  const std::string entry = std::string(key) + "=" + value;

  bool in_section = false;
  // For "[app]", "A=1", "", "[x]" this goes to 1, then 2, so a new key lands at index 2, before
  // the blank line.
  long section_end = -1;  // index after the last non-blank line of the wanted section
  bool replaced = false;
  for (size_t i = 0; i < lines.size() && !replaced; ++i) {
    std::string name, k, v;
    if (section_header(lines[i].text, &name)) {
      // Only the first section of that name is changed. A key inserted there still wins on
      // reading, because ini_text_get returns the first match.
      if (in_section) break;
      in_section = same_name(name, section);
      if (in_section) section_end = static_cast<long>(i) + 1;
    } else if (in_section) {
      if (key_line(lines[i].text, &k, &v) && same_name(k, key)) {
        // The whole line is replaced, including its spacing, its quotes and the spelling of the
        // key.
        lines[i].text = entry;
        replaced = true;
      } else if (!trim(lines[i].text).empty()) {
        section_end = static_cast<long>(i) + 1;
      }
    }
  }
  if (!replaced) {
    if (section_end >= 0) {
      lines.insert(lines.begin() + section_end, Line{entry});
    } else {
      // A blank line sets the new section apart, unless the text is empty or already ends with
      // one.
      if (!lines.empty() && !trim(lines.back().text).empty()) lines.push_back({""});
      lines.push_back({std::string("[") + section + "]"});
      lines.push_back({entry});
    }
  }

  // One ending serves the whole output: a single CRLF in the input selects it for every line, and
  // the last line gets one too.
  const char* eol = crlf ? "\r\n" : "\n";
  std::string out;
  for (const Line& line : lines) out += line.text + eol;
  return out;
}

namespace {

// The whole file, or false when it cannot be read (missing, a directory, unreadable).
bool read_file(const char* path, std::string* text) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, n);
  // On Linux a directory can be opened for reading and fails only at the read, so the null check
  // alone would not catch it.
  const bool ok = !std::ferror(f);
  // fclose may change errno, which ini_write examines after a failed read.
  const int error = errno;
  std::fclose(f);
  errno = error;
  return ok;
}

}  // namespace

bool ini_read(const char* path, const char* section, const char* key, std::string* value) {
  std::string text;
  return read_file(path, &text) && ini_text_get(text, section, key, value);
}

bool ini_write(const char* path, const char* section, const char* key, const char* value) {
  std::string text;
  if (!read_file(path, &text)) {
    text.clear();
    if (errno != ENOENT) return false;  // there is something we cannot read: do not replace it
  }
  const std::string updated = ini_text_set(text, section, key, value);

  // Write beside the file and rename over it, so a failure never leaves half a file.
  const std::string temp = std::string(path) + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(updated.data(), static_cast<std::streamsize>(updated.size()));
    // Written data may still be in the stream's buffer, so a full disk may show only after the
    // flush. The end of this block closes the file before the rename.
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}
