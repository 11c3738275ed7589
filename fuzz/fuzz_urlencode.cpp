// libFuzzer target for UrlEncode: the output holds only letters, digits, "%" and (for spaces) "+",
// and decoding it gives back the input byte for byte, in both space forms.

#include "files/uFileUtils.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace orbitra;

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  std::abort();  // only upper-case hexadecimal digits are written
}

std::string decode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      if (i + 2 >= text.size()) std::abort();  // a cut-off escape
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out += c;
    } else {
      std::abort();
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string plus = UrlEncode(input, true);
  const std::string percent = UrlEncode(input, false);
  if (decode(plus) != input || decode(percent) != input) std::abort();
  if (percent.find('+') != std::string::npos) std::abort();
  return 0;
}
