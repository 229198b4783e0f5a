// usage_docs: writes the parts of the man pages and of the user guide that say what the
// programs' options, commands and environment variables do, from the same tables that
// "--help" prints (core/base/usage_text.cpp), so that they cannot disagree.
//
//   usage_docs SOURCE_ROOT          rewrites those parts in place
//   usage_docs --check SOURCE_ROOT  changes nothing; status 1, naming every part that differs
//   usage_docs --help-of PROGRAM    prints what PROGRAM prints as its usage
//
// A part lies between two marker lines that name it, such as
//   .\" BEGIN generated tavro8 options        <!-- BEGIN generated tavro8 options -->
//   .\" END generated tavro8 options          <!-- END generated tavro8 options -->
// and everything between them is replaced.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/usage_text.h"

namespace {

// ---- man pages (roff) ----

// A name or literal as roff prints it: "-" is a minus, "\" an escaped backslash.
std::string roff_literal(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '-') out += "\\-";
    else if (c == '\\') out += "\\e";
    else out += c;
  }
  return out;
}

// An "about" text as one roff text line: `literal` in bold.
std::string roff_text(const char* about) {
  std::string out;
  bool literal = false;
  std::string run;
  for (const char* p = about;; ++p) {
    if (*p == '`' || !*p) {
      if (literal) out += "\\fB" + roff_literal(run) + "\\fR";
      else
        for (char c : run) out += c == '\\' ? std::string("\\e") : std::string(1, c);
      run.clear();
      if (!*p) break;
      literal = !literal;
    } else {
      run += *p;
    }
  }
  // A line that begins with a dot or a quote would be read as a request.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out + "\n";
}

// ".B name" or ".BI name " value"".
std::string roff_term(const UsageEntry& e) {
  if (!*e.value) return ".B " + roff_literal(e.name) + "\n";
  return ".BI " + roff_literal(e.name) + " \" " + e.value + "\"\n";
}

std::string man_list(std::span<const UsageEntry> entries) {
  std::string out;
  for (const UsageEntry& e : entries) out += ".TP\n" + roff_term(e) + roff_text(e.about);
  return out;
}

// "[-ps N]" as bold brackets and option, the value in italics.
std::string man_bracketed(const UsageEntry& e) {
  if (!*e.value) return ".RB [ " + roff_literal(e.name) + " ]\n";
  return ".RB [ " + roff_literal(e.name) + "\n.IR " + e.value + " ]\n";
}

std::string man_synopsis(const ProgramUsage& usage) {
  std::string out = ".B " + std::string(usage.program) + "\n";
  std::string info;
  for (const UsageEntry& e : usage.options) {
    if (e.info) info += (info.empty() ? "" : " \" | \" ") + roff_literal(e.name);
    else out += man_bracketed(e);
  }
  if (!info.empty()) out += ".br\n.B " + std::string(usage.program) + "\n.BR " + info + "\n";
  return out;
}

// tavro8-scene: one line per command, then its --help.
std::string man_scene_synopsis() {
  const ProgramUsage& usage = usage_scene();
  std::string out;
  for (const UsageEntry& e : usage.options)
    out += ".B " + std::string(usage.program) + " " + e.name + "\n.I " + e.value + "\n.br\n";
  return out + ".B " + usage.program + " \\-\\-help\n";
}

// ---- user guide (Markdown) ----

std::string md_cell(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += "\\|";
    else out += c;
  }
  return out;
}

std::string spelled(const char* prefix, const UsageEntry& e) {
  return prefix + std::string(e.name) + (*e.value ? std::string(" ") + e.value : "");
}

std::string md_table(const char* left, const char* right, const char* prefix, std::span<const UsageEntry> entries) {
  // Blank lines around it: a marker line right below would be read as one more row.
  std::string out = "\n| ";
  out.append(left).append(" | ").append(right).append(" |\n|---|---|\n");
  for (const UsageEntry& e : entries) {
    std::string name = "`";
    name.append(spelled(prefix, e)).append("`");
    out.append("| ").append(md_cell(name)).append(" | ").append(md_cell(e.about)).append(" |\n");
  }
  return out + "\n";
}

// A usage line as an indented block, wrapped before 100 columns; the options answered
// instead of running on a line of their own.
std::string md_synopsis(const ProgramUsage& usage) {
  const std::string program = usage.program;
  std::string out = "\n    " + program;
  std::string info;
  size_t column = 4 + program.size();
  for (const UsageEntry& e : usage.options) {
    if (e.info) {
      info += (info.empty() ? " " : " | ") + std::string(e.name);
      continue;
    }
    const std::string word = " [" + spelled("", e) + "]";
    if (column + word.size() > 100) {
      out += "\n    " + std::string(program.size(), ' ');
      column = 4 + program.size();
    }
    out += word;
    column += word.size();
  }
  if (!info.empty()) out += "\n    " + program + info;
  return out + "\n\n";
}

// ---- the parts and where they go ----

struct Part {
  const char* file;  // below the source root
  const char* key;
  std::string (*make)();
};

const Part PARTS[] = {
    {"docs/man/tavro8.1", "tavro8 synopsis", [] { return man_synopsis(usage_tavro8()); }},
    {"docs/man/tavro8.1", "tavro8 options", [] { return man_list(usage_tavro8().options); }},
    {"docs/man/tavro8.1", "tavro8 environment", [] { return man_list(usage_tavro8().environment); }},
    {"docs/man/tavro8.1", "tavro8 keys", [] { return man_list(usage_tavro8().keys); }},
    {"docs/man/tavro8-sim.1", "tavro8-sim synopsis", [] { return man_synopsis(usage_sim()); }},
    {"docs/man/tavro8-sim.1", "tavro8-sim options", [] { return man_list(usage_sim().options); }},
    {"docs/man/tavro8-scene.1", "tavro8-scene synopsis", man_scene_synopsis},
    {"docs/man/tavro8-scene.1", "tavro8-scene commands", [] { return man_list(usage_scene().options); }},
    {"docs/man/tavro8-osc.1", "tavro8-osc synopsis", [] { return man_synopsis(usage_osc()); }},
    {"docs/man/tavro8-osc.1", "tavro8-osc options", [] { return man_list(usage_osc().options); }},
    {"docs/user-guide.md", "tavro8 synopsis", [] { return md_synopsis(usage_tavro8()); }},
    {"docs/user-guide.md", "tavro8 options", [] { return md_table("Option", "Effect", "", usage_tavro8().options); }},
    {"docs/user-guide.md", "tavro8 environment",
     [] { return md_table("Variable", "Meaning", "", usage_tavro8().environment); }},
    {"docs/user-guide.md", "tavro8 keys", [] { return md_table("Key", "What it does", "", usage_tavro8().keys); }},
    {"docs/user-guide.md", "tavro8-sim synopsis", [] { return md_synopsis(usage_sim()); }},
    {"docs/user-guide.md", "tavro8-sim options", [] { return md_table("Option", "Effect", "", usage_sim().options); }},
    {"docs/user-guide.md", "tavro8-scene commands",
     [] { return md_table("Command", "What it does", "tavro8-scene ", usage_scene().options); }},
    {"docs/user-guide.md", "tavro8-osc synopsis", [] { return md_synopsis(usage_osc()); }},
    {"docs/user-guide.md", "tavro8-osc options", [] { return md_table("Option", "Effect", "", usage_osc().options); }},
};

const Part* part_of(const std::string& file, const std::string& key) {
  for (const Part& p : PARTS)
    if (file == p.file && key == p.key) return &p;
  return nullptr;
}

// The name after `word` on a marker line ("" when the line is no such marker).
std::string marker_key(const std::string& line, const char* word) {
  const size_t at = line.find(word);
  if (at == std::string::npos) return "";
  std::string key = line.substr(at + std::strlen(word));
  const size_t end = key.find(" -->");
  if (end != std::string::npos) key.erase(end);
  while (!key.empty() && (key.back() == ' ' || key.back() == '\r')) key.pop_back();
  return key;
}

bool read_file(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

// The first line where two texts differ, for the report.
std::string first_difference(const std::string& want, const std::string& have) {
  std::istringstream a(want), b(have);
  std::string la, lb;
  for (int n = 1;; ++n) {
    const bool ga = static_cast<bool>(std::getline(a, la));
    const bool gb = static_cast<bool>(std::getline(b, lb));
    if (!ga && !gb) return "";
    if (!ga || !gb || la != lb)
      return "  line " + std::to_string(n) + " of the part:\n    generated: " + (ga ? la : "(nothing)") +
             "\n    written:   " + (gb ? lb : "(nothing)") + "\n";
  }
}

// Regenerates every part of one file; returns false (and says why) on a fault or, when
// checking, on a difference.
bool process(const std::string& root, const std::string& file, bool check) {
  const std::string path = root + "/" + file;
  std::string text;
  if (!read_file(path, &text)) {
    std::fprintf(stderr, "usage_docs: %s: cannot read\n", path.c_str());
    return false;
  }
  std::istringstream in(text);
  std::string out, line;
  std::vector<std::string> seen;
  bool ok = true;
  while (std::getline(in, line)) {
    out += line + "\n";
    const std::string key = marker_key(line, "BEGIN generated ");
    if (key.empty()) continue;
    const Part* part = part_of(file, key);
    if (!part) {
      std::fprintf(stderr, "usage_docs: %s: no part is called '%s'\n", file.c_str(), key.c_str());
      return false;
    }
    std::string old;
    bool closed = false;
    while (std::getline(in, line)) {
      if (marker_key(line, "END generated ") == key) {
        closed = true;
        break;
      }
      old += line + "\n";
    }
    if (!closed) {
      std::fprintf(stderr, "usage_docs: %s: the part '%s' has no END marker\n", file.c_str(), key.c_str());
      return false;
    }
    const std::string fresh = part->make();
    if (check && fresh != old) {
      std::fprintf(stderr, "usage_docs: %s: the part '%s' differs from core/base/usage_text.cpp\n%s", file.c_str(),
                   key.c_str(), first_difference(fresh, old).c_str());
      ok = false;
    }
    out += fresh + line + "\n";
    seen.push_back(key);
  }
  for (const Part& p : PARTS) {
    bool found = false;
    for (const std::string& key : seen) found = found || key == p.key;
    if (file == p.file && !found) {
      std::fprintf(stderr, "usage_docs: %s: the part '%s' is missing (no BEGIN marker)\n", file.c_str(), p.key);
      ok = false;
    }
  }
  if (!ok || check || out == text) return ok;
  std::ofstream write(path, std::ios::binary | std::ios::trunc);
  write << out;
  if (!write.flush()) {
    std::fprintf(stderr, "usage_docs: %s: cannot write\n", path.c_str());
    return false;
  }
  std::printf("usage_docs: wrote %s\n", file.c_str());
  return true;
}

int usage() {
  std::fprintf(stderr,
               "usage: usage_docs [--check] SOURCE_ROOT\n"
               "       usage_docs --help-of tavro8|tavro8-sim|tavro8-scene|tavro8-osc\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--help-of" && argc == 3) {
    const std::string program = argv[2];
    if (program == "tavro8") std::fputs(usage_text(), stdout);
    else if (program == "tavro8-sim") std::printf("%s\n", usage_sim_text());
    else if (program == "tavro8-scene") std::fputs(usage_scene_text(), stdout);
    else if (program == "tavro8-osc") std::fputs(usage_osc_text(), stdout);
    else return usage();
    return 0;
  }
  const bool check = first == "--check";
  if (argc != (check ? 3 : 2) || (!check && first.rfind("-", 0) == 0)) return usage();
  const std::string root = argv[check ? 2 : 1];
  std::vector<std::string> files;
  for (const Part& p : PARTS) {
    bool known = false;
    for (const std::string& f : files) known = known || f == p.file;
    if (!known) files.push_back(p.file);
  }
  bool ok = true;
  for (const std::string& f : files) ok = process(root, f, check) && ok;
  if (!ok && check) std::fprintf(stderr, "usage_docs: write them anew with: cmake --build build --target docs\n");
  return ok ? 0 : 1;
}
