/*
 * Formats a command for the two login-start stores and reads one back: DesktopEntryExecArgument
 * quotes one argument, DesktopEntryExec joins the arguments and applies value escapes over that
 * quoting, AutostartEntry wraps the result in a complete entry, AutostartEntryStarts decides from
 * an entry's text whether it is on, and WindowsCommandLine quotes for Windows' splitting rules. No
 * function here touches the file system.
 */
#include "desktop/LoginStart.h"

#include <stdexcept>
#include <string_view>

namespace orbitra {

namespace {

// The characters that make an Exec argument need quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// Strips blanks, tabs and carriage returns at both ends; an all-blank text gives an empty string.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

// For example, 50% stays unquoted as 50%%, a$b becomes "a\$b", and an empty argument becomes "" so
// it still counts as one argument.
std::string DesktopEntryExecArgument(const std::string& argument) {
  for (const char c : argument) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7f)
      throw std::invalid_argument("a control character cannot be part of a desktop entry's command");
  }
  // A carriage return is not reserved, but unquoted it would end the argument for some readers.
  const bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string::npos ||
                     argument.find('\r') != std::string::npos;
  std::string out;
  if (quote) out += '"';
  for (const char c : argument) {
    if (c == '%') {
      out += "%%";
      continue;
    }
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
  }
  if (quote) out += '"';
  return out;
}

std::string DesktopEntryExec(const StringList& command) {
  std::string quoted;
  for (const std::string& argument : command) {
    if (!quoted.empty()) quoted += ' ';
    quoted += DesktopEntryExecArgument(argument);
  }
  // The value escapes are undone before the quoting is read, so they go on top of it.
  std::string value;
  // Example: the argument a\b is first quoted as "a\\b", then each backslash is doubled again,
  // giving "a\\\\b" in the file.
  for (const char c : quoted) {
    switch (c) {
      case '\\':
        value += "\\\\";
        break;
      case '\n':
        value += "\\n";
        break;
      case '\t':
        value += "\\t";
        break;
      case '\r':
        value += "\\r";
        break;
      default:
        value += c;
    }
  }
  return value;
}

std::string AutostartEntry(const StringList& command, const std::string& icon) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Orbitra\n"
         "Comment=Tray companion for Evochron Legacy SE, started when you log in\n"
         "Exec=" +
         DesktopEntryExec(command) +
         "\n"
         "Icon=" +
         icon +
         "\n"
         "Terminal=false\n"
         "StartupNotify=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

// An empty text counts as starting: starts begins true and only the two off-keys in the [Desktop
// Entry] group clear it; once cleared, no later line sets it back.
bool AutostartEntryStarts(const std::string& text) {
  bool inEntry = false;
  bool starts = true;
  std::size_t at = 0;
  while (at <= text.size()) {
    const auto end = text.find('\n', at);
    const std::string line = trimmed(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    // Moving at past the end stops the loop after a last line with no line feed, which the <=
    // condition lets through once.
    at = end == std::string::npos ? text.size() + 1 : end + 1;
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Keys under any other group are skipped until [Desktop Entry] comes again.
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntry) continue;
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = trimmed(line.substr(0, equals));
    const std::string value = trimmed(line.substr(equals + 1));
    if (key == "Hidden" && value == "true") starts = false;
    if (key == "X-GNOME-Autostart-enabled" && value == "false") starts = false;
  }
  return starts;
}

std::string WindowsCommandLine(const StringList& command) {
  std::string line;
  for (const std::string& argument : command) {
    if (!line.empty()) line += ' ';
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
      line += argument;
      continue;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (const char c : argument) {
      if (c == '\\') {
        ++backslashes;
        continue;
      }
      // Backslashes before a quote are doubled, and the quote itself escaped; elsewhere they stand.
      line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
      backslashes = 0;
      line += c;
    }
    // Before the closing quote every backslash is doubled.
    line.append(backslashes * 2, '\\');
    line += '"';
  }
  return line;
}

}  // namespace orbitra
