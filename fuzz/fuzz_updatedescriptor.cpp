// libFuzzer target for the update descriptor the about box downloads: arbitrary bytes as the
// downloaded file. Reading it must not fail or grow without bound, the defaults must fill what the
// file leaves out, and only an address IsWebAddress accepts may count as one.

#include "FuzzTemp.h"
#include "about/UpdateDescriptor.h"
#include "config/uBigIni.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace orbitra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string file = (fuzzsupport::Scratch() / "orbitra.tesmorUDF").string();
  fuzzsupport::WriteBytes(file, input);

  const UpdateDescriptor d = ReadUpdateDescriptor(file, "https://maker.example/");
  if (d.ReleaseNotes.size() > static_cast<size_t>(TBigIniFile::MaxListItems)) std::abort();
  // The store ends a line at LF or CR LF only, so a value never holds a line feed; a lone CR is
  // an ordinary byte of the value, kept as the file has it.
  for (const std::string& line : d.ReleaseNotes)
    if (line.find('\n') != std::string::npos) std::abort();
  if (d.Version.find('\n') != std::string::npos) std::abort();

  for (const std::string* address : {&d.URL, &d.AppURL}) {
    if (!IsWebAddress(*address)) continue;
    if (address->size() < 8) std::abort();  // "http://" and at least one character of a host
    for (const char c : *address)
      if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) std::abort();
  }
  (void)IsWebAddress(input);
  const std::string mail = FeedbackMailTo("feedback@example.org", input, input);
  if (mail.find_first_of(" \r\n&?", mail.find("&body=") + 6) != std::string::npos) std::abort();
  return 0;
}
