/*
 * Reads a downloaded update descriptor into its fields, decides whether an address read from the
 * web may be handed on, and builds the feedback mailto address. All three work on plain strings
 * with no widgets, so the about dialog can call them.
 */
#include "about/UpdateDescriptor.h"

#include "config/uBigIni.h"
#include "files/uFileUtils.h"

namespace orbitra {

UpdateDescriptor ReadUpdateDescriptor(const std::string& fileName, const std::string& makerSite) {
  TBigIniFile ini(fileName);
  UpdateDescriptor descriptor;
  // Missing keys take the default passed as the third argument: the descriptor version constant,
  // an empty URL, and the maker's site that the caller supplies.
  descriptor.Version = ini.ReadString("Header", "Version", DefaultDescriptorVersion);
  descriptor.URL = ini.ReadString("Header", "URL", "");
  descriptor.AppURL = ini.ReadString("Header", "AppURL", makerSite);
  ini.ReadList("ReleaseNotes", descriptor.ReleaseNotes, "");
  return descriptor;
}

bool IsWebAddress(const std::string& address) {
  std::size_t hostStart = 0;
  const std::string lower = [&] {
    std::string s = address.substr(0, 8);
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  }();
  if (lower.rfind("http://", 0) == 0)
    hostStart = 7;
  else if (lower.rfind("https://", 0) == 0)
    hostStart = 8;
  else
    return false;
  // Any byte up to 0x20 (space and control characters) or DEL anywhere in the address rejects it.
  // Bytes from 0x80 up pass, because they are compared as unsigned.
  for (const char c : address)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  // A host must follow: "http:///etc/passwd" or "https://?x" name none.
  return hostStart < address.size() && address[hostStart] != '/' && address[hostStart] != '?' &&
         address[hostStart] != '#' && address[hostStart] != '\\';
}

std::string FeedbackMailTo(const std::string& address, const std::string& subject, const std::string& message) {
  std::string body;
  // Reserves about one extra byte per 16 characters for added CRs; the string still grows if more
  // are needed.
  body.reserve(message.size() + message.size() / 16);
  for (std::size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if (c == '\r' || c == '\n') {
      body += "\r\n";
      // A CR directly followed by LF is one break. Skipping the LF keeps "a\r\nb" from turning
      // into two CR LF pairs, while a lone CR or lone LF each gives one pair.
      if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') ++i;
    } else {
      body += c;
    }
  }
  return "mailto:" + address + "?subject=Orbitra%20Feedback_" + UrlEncode(subject, false) +
         "&body=" + UrlEncode(body, false);
}

}  // namespace orbitra
