#pragma once
// The update descriptor ("orbitra.tesmorUDF") the about box downloads from the maker's web server,
// an INI file:
//
//   [Header]
//   Version=1.2.3.4        the newest version
//   URL=https://...        direct download address
//   AppURL=https://...     the application's web page
//   [ReleaseNotes]
//   Count=2
//   1=first line
//   2=second line
//
// and the other pieces of the about box that need no widgets. No Qt.

#include "files/uStringUtils.h"

#include <string>

namespace orbitra {

struct UpdateDescriptor {
  std::string Version;      // "1.0.0.0" when missing
  std::string URL;          // empty when missing
  std::string AppURL;       // the maker's web site when missing
  StringList ReleaseNotes;  // lines 1 .. Count, a missing one empty
};

inline constexpr const char* DefaultDescriptorVersion = "1.0.0.0";

// Reads a downloaded descriptor through the INI store. Throws FileError when the file exists but
// cannot be read; a missing file reads as all defaults.
UpdateDescriptor ReadUpdateDescriptor(const std::string& fileName, const std::string& makerSite);

// Whether an address that came from the web may be handed to the shell: "http://" or "https://"
// (any letter case) followed by a host, with no blanks or control characters anywhere. Everything
// else (file:, javascript:, a program's path, a custom scheme) could make the shell run or open
// something on this computer.
bool IsWebAddress(const std::string& address);

// The feedback mail the shell opens: "mailto:" + address + "?subject=Orbitra%20Feedback_" + the
// subject + "&body=" + the message, both percent-encoded byte by byte (UrlEncode, spaces as %20).
// Every line break of the message (LF, CR or CR LF) goes out as CR LF, so it reads %0D%0A.
std::string FeedbackMailTo(const std::string& address, const std::string& subject, const std::string& message);

}  // namespace orbitra
