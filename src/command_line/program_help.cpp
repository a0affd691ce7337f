/*
 * Turns one HelpPage into two texts: the --help text, wrapped at 80 columns with explanations
 * aligned at column 24, and a roff manual page in section 1. Both share the same word splitting,
 * paragraph splitting and wrapping. The man output escapes each text with roff() after wrapping,
 * so the escapes never enter the column counts. A small UTF-8 case mapper upper-cases man headings
 * and lowers first letters; it handles ASCII and two-byte sequences.
 */
#include "command_line/program_help.h"

#include <sstream>

#ifndef VESK_VERSION_STRING
#define VESK_VERSION_STRING "0.0.0.0"
#endif

namespace vesk::help {
namespace {

constexpr std::size_t kWidth = 80;
constexpr std::size_t kTermColumn = 24;  // where the explanation of an entry starts

// Characters on screen: UTF-8 continuation bytes take no column.
std::size_t columns(std::string_view text) {
  // Counts every byte that is not of the form 10xxxxxx, so "Пример" (12 bytes) takes 6 columns and
  // Cyrillic text wraps by what shows on screen.
  std::size_t n = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::vector<std::string> words(std::string_view text) {
  // Splits on spaces and newlines only. Runs of them give no empty words, and a text of blanks
  // alone gives an empty vector.
  std::vector<std::string> out;
  std::string word;
  for (const char c : text) {
    if (c == ' ' || c == '\n') {
      if (!word.empty()) out.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

// The paragraphs of a text: blocks separated by an empty line.
std::vector<std::string> paragraphs(std::string_view text) {
  // Blocks holding only spaces or newlines are dropped, so "a\n\n\n\nb" gives just "a" and "b".
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\n\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(start, end - start);
    if (!words(part).empty()) out.emplace_back(part);
    start = end + 2;
  }
  return out;
}

// `text` filled into lines of at most kWidth columns, each starting with
// `indent` spaces; the first line continues after `first` columns already
// used on it.
std::string wrap(std::string_view text, std::size_t indent, std::size_t first) {
  std::string out;
  // A line breaks only when it already holds a word, so a word wider than the limit still gets a
  // line of its own. For an entry with indent 24 and first 24, each line leaves 56 columns for the
  // text.
  std::size_t used = first;
  bool lineEmpty = true;
  for (const std::string& word : words(text)) {
    const std::size_t width = columns(word);
    if (!lineEmpty && used + 1 + width > kWidth) {
      out += '\n';
      out.append(indent, ' ');
      used = indent;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      out += ' ';
      ++used;
    }
    out += word;
    used += width;
    lineEmpty = false;
  }
  return out;
}

std::string wrapParagraphs(std::string_view text) {
  std::string out;
  for (const std::string& paragraph : paragraphs(text)) {
    if (!out.empty()) out += "\n\n";
    out += wrap(paragraph, 0, 0);
  }
  return out;
}

void appendEntries(std::string& out, const std::vector<HelpEntry>& entries) {
  for (const HelpEntry& entry : entries) {
    out += "  " + entry.term;
    const std::size_t used = 2 + columns(entry.term);
    // An entry without text is just its term on a line.
    if (entry.text.empty()) {
      out += '\n';
      continue;
    }
    // At least two spaces must separate a term from its text. "  --port PATH" uses 13 columns and
    // gets 11 spaces to reach column 24. A term of 21 columns or more (used of 23 or more) moves
    // its text to the next line, starting at column 24.
    if (used + 2 > kTermColumn) {
      out += '\n';
      out.append(kTermColumn, ' ');
    } else {
      out.append(kTermColumn - used, ' ');
    }
    out += wrap(entry.text, kTermColumn, kTermColumn) + '\n';
  }
}

// Text for roff: backslashes and minus signs escaped, no line starting with
// a control character.
std::string roff(std::string_view text) {
  std::string out;
  bool lineStart = true;
  for (const char c : text) {
    // A leading dot or apostrophe gets \& so roff does not read the line as a request. \e prints a
    // backslash, and \- prints a minus sign rather than a hyphen.
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
    lineStart = c == '\n';
  }
  return out;
}

void manParagraphs(std::ostringstream& out, std::string_view text) {
  bool first = true;
  for (const std::string& paragraph : paragraphs(text)) {
    if (!first) out << ".PP\n";
    // Each paragraph is wrapped first and escaped second, so the escapes added by roff() don't
    // shift the breaks.
    out << roff(wrap(paragraph, 0, 0)) << '\n';
    first = false;
  }
}

void manEntries(std::ostringstream& out, const std::vector<HelpEntry>& entries) {
  for (const HelpEntry& entry : entries) {
    out << ".TP\n.B " << roff(entry.term) << '\n';
    // An empty explanation becomes \& so that each .TP still has a body line after its tag.
    out << (entry.text.empty() ? std::string("\\&") : roff(wrap(entry.text, 0, 0))) << '\n';
  }
}

void manExamples(std::ostringstream& out, const std::vector<HelpEntry>& examples) {
  for (const HelpEntry& example : examples) {
    if (!example.text.empty()) out << ".PP\n" << roff(wrap(example.text, 0, 0)) << '\n';
    // The explanation, when there is one, comes first. The command line follows, indented 4 by .RS
    // and kept unfilled by .nf so roff does not reflow it.
    out << ".PP\n.RS 4\n.nf\n" << roff(example.term) << "\n.fi\n.RE\n";
  }
}

void manUsage(std::ostringstream& out, const HelpPage& page) {
  out << ".nf\n";
  for (const std::string& line : page.usage) out << roff(line) << '\n';
  out << ".fi\n";
}

// Decodes one code point of UTF-8 at `i` (moving past it) and encodes `cp`.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  // Only two-byte sequences are decoded, covering code points 0x80..0x7FF, which include Cyrillic.
  // For example, "я" is D1 8F, giving (0x11 << 6) | 0x0F = 0x44F. A last lone byte, or the lead
  // byte of a longer sequence, comes back as the byte itself.
  if (lead >= 0xC0 && lead < 0xE0 && i + 1 < text.size()) {
    const char32_t cp = static_cast<char32_t>(((lead & 0x1F) << 6) | (byte(i + 1) & 0x3F));
    i += 2;
    return cp;
  }
  ++i;
  return lead;  // one byte, or a longer sequence passed on byte by byte
}

void appendCodePoint(std::string& out, char32_t cp) {
  if (cp < 0x80 || cp > 0x7FF) {
    out += static_cast<char>(cp);
    return;
  }
  // 0x42F (Я) becomes 0xC0 | 0x10 and 0x80 | 0x2F, the bytes D0 AF.
  out += static_cast<char>(0xC0 | (cp >> 6));
  out += static_cast<char>(0x80 | (cp & 0x3F));
}

char32_t upper(char32_t cp) {
  if (cp >= U'a' && cp <= U'z') return cp - 0x20;
  // а..я and А..Я lie 0x20 apart, but ё and Ё lie 0x50 apart, so each is mapped on its own.
  if (cp >= 0x430 && cp <= 0x44F) return cp - 0x20;  // а..я
  if (cp == 0x451) return 0x401;                     // ё
  return cp;
}

char32_t lower(char32_t cp) {
  if (cp >= U'A' && cp <= U'Z') return cp + 0x20;
  if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;  // А..Я
  if (cp == 0x401) return 0x451;                     // Ё
  return cp;
}

}  // namespace

std::string upperCase(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t cp = nextCodePoint(text, i);
    // A single byte of 0x80 or more is part of a longer sequence or a stray byte. It is copied
    // unchanged, because appendCodePoint would turn it into two bytes.
    if (i - start == 1 && cp >= 0x80)
      out += text[start];
    else
      appendCodePoint(out, upper(cp));
  }
  return out;
}

std::string lowerFirst(std::string_view text) {
  if (text.empty()) return {};
  std::size_t i = 0;
  const char32_t cp = nextCodePoint(text, i);
  std::string out;
  // Only the first code point is lowered, by the same single-byte rule as upperCase; the rest is
  // copied from i onward.
  if (i == 1 && cp >= 0x80)
    out += text[0];
  else
    appendCodePoint(out, lower(cp));
  out += text.substr(i);
  return out;
}

std::string helpText(const HelpPage& page) {
  std::string out;
  for (std::size_t i = 0; i < page.usage.size(); ++i)
    out += (i == 0 ? "Использование: " : "          или: ") + page.usage[i] + '\n';
  // The description falls back to the summary, so a page with only a summary still has text after
  // the usage lines.
  const std::string about = page.description.empty() ? page.summary : page.description;
  if (!about.empty()) out += '\n' + wrapParagraphs(about) + '\n';
  for (const HelpSection& section : page.sections) {
    if (section.entries.empty()) continue;
    out += '\n' + section.title + ":\n";
    appendEntries(out, section.entries);
  }
  if (!page.examples.empty()) {
    out += page.examples.size() == 1 ? "\nПример:\n" : "\nПримеры:\n";
    for (const HelpEntry& example : page.examples) {
      // An example's explanation wraps from column 2. The command line is indented 4 and never
      // wrapped.
      if (!example.text.empty()) out += "  " + wrap(example.text, 2, 2) + '\n';
      out += "    " + example.term + '\n';
    }
  }
  if (!page.exitStatus.empty()) out += "\nКоды возврата:\n  " + wrap(page.exitStatus, 2, 2) + '\n';
  if (!page.footer.empty()) out += '\n' + wrap(page.footer, 0, 0) + '\n';
  return out;
}

std::string manPage(const HelpPage& page, const std::vector<HelpPage>& commands) {
  std::ostringstream out;
  out << ".\\\" Made by " << page.program << " --generate-docs from its own help texts.\n";
  // .TH gets the upper-cased program name, section 1, an empty date, the program with its version
  // as the source, and the manual's title.
  out << ".TH " << roff(upperCase(page.program)) << " 1 \"\" \"" << roff(page.program) << ' '
      << programVersion() << "\" \"Конфигуратор ВЕСК\"\n";
  out << ".SH ИМЯ\n" << roff(page.program) << " \\- " << roff(page.summary) << '\n';
  out << ".SH ОБЗОР\n";
  manUsage(out, page);
  out << ".SH ОПИСАНИЕ\n";
  manParagraphs(out, page.description.empty() ? page.summary : page.description);
  for (const HelpSection& section : page.sections) {
    if (section.entries.empty()) continue;
    out << ".SH " << roff(upperCase(section.title)) << '\n';
    manEntries(out, section.entries);
  }
  if (!commands.empty()) {
    out << ".SH ПОДРОБНО О КОМАНДАХ\n";
    for (const HelpPage& command : commands) {
      out << ".SS " << roff(command.program) << '\n';
      manUsage(out, command);
      out << ".PP\n";
      manParagraphs(out, command.description.empty() ? command.summary : command.description);
      for (const HelpSection& section : command.sections) {
        if (section.entries.empty()) continue;
        out << ".PP\n.I " << roff(section.title) << '\n';
        manEntries(out, section.entries);
      }
      if (!command.examples.empty()) {
        out << ".PP\n.I " << (command.examples.size() == 1 ? "Пример" : "Примеры") << '\n';
        manExamples(out, command.examples);
      }
      if (!command.exitStatus.empty()) {
        out << ".PP\n.I Коды возврата\n.PP\n";
        manParagraphs(out, command.exitStatus);
      }
    }
  }
  if (!page.examples.empty()) {
    out << ".SH ПРИМЕРЫ\n";
    manExamples(out, page.examples);
  }
  if (!page.exitStatus.empty()) {
    out << ".SH КОДЫ ВОЗВРАТА\n";
    manParagraphs(out, page.exitStatus);
  }
  out << ".SH СМ. ТАКЖЕ\n";
  std::vector<std::string> others;
  // SEE ALSO names each of the three programs whose name differs from page.program. A comma
  // follows every .BR line but the last.
  for (const char* other : {"vesk-configurator", "vesk", "vesk-sim"})
    if (page.program != other) others.emplace_back(other);
  for (std::size_t i = 0; i < others.size(); ++i)
    out << ".BR " << roff(others[i]) << " (1)" << (i + 1 < others.size() ? "," : "") << '\n';
  return out.str();
}

const char* programVersion() { return VESK_VERSION_STRING; }

std::string versionText(std::string_view program) {
  return std::string(program) + " (Конфигуратор ВЕСК) " + programVersion() + '\n';
}

}  // namespace vesk::help
