// libFuzzer target for the INI store. The input is a file followed by a program: the last two bytes
// say how much of the front is the file's content (so a plain INI file works as a seed), and the
// bytes between drive a sequence of reads, writes, erasures, flushes, reloads and writes by a
// second instance on the same file. Beyond the sanitizers it checks that a write reads back at
// once, that an erased section reads as the defaults, and that after every flush a fresh load of
// the file reads exactly what the flushing instance holds.

#include "FuzzTemp.h"
#include "config/uBigIni.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace orbitra;

namespace {

constexpr std::array<const char*, 6> Sections{"Main", "main", "Options", "ReleaseNotes", "Header", "x]y"};
constexpr std::array<const char*, 8> Keys{"Count", "1", "2", "Version", "version", "Path", "A b", "$"};

// Names and values the store must keep as they are: anything without a line break (the program
// never writes one; a line break in a name would start a new line in the file).
std::string oneLine(std::string v) {
  for (char& c : v)
    if (c == '\n' || c == '\r') c = ' ';
  return v;
}
std::string value(FuzzedDataProvider& in) { return oneLine(in.ConsumeRandomLengthString(64)); }

// Every pooled key of every pooled section, and the list of each section, must read the same.
void sameReads(TBigIniFile& a, TBigIniFile& b) {
  for (const char* s : Sections) {
    for (const char* k : Keys)
      if (a.ReadString(s, k, "\x01") != b.ReadString(s, k, "\x01")) std::abort();
    StringList la, lb;
    a.ReadList(s, la, "-");
    b.ReadList(s, lb, "-");
    if (la != lb || la.size() > static_cast<size_t>(TBigIniFile::MaxListItems)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const size_t contentSize = in.ConsumeIntegral<uint16_t>();
  const std::string content = in.ConsumeBytesAsString(contentSize);
  const std::string file = (fuzzsupport::Scratch() / "store.ini").string();
  fuzzsupport::WriteBytes(file, content);

  auto ini = std::make_unique<TBigIniFile>(file);
  std::unique_ptr<TBigIniFile> other;
  // Whether the second instance wrote the file since ini last loaded or wrote it: a store without
  // changes of its own does not look at the file again, so it may read older values until then.
  bool stale = false;
  const auto flushAndCompare = [&] {
    const bool mine = ini->Changed();
    ini->UpdateFile();
    if (ini->Changed()) std::abort();
    if (mine) stale = false;
    if (stale) return;
    TBigIniFile fresh(file);
    sameReads(*ini, fresh);
  };
  for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
    const std::string section =
        in.ConsumeBool() ? in.PickValueInArray(Sections) : oneLine(in.ConsumeRandomLengthString(16));
    const std::string key = in.PickValueInArray(Keys);
    const int op = in.ConsumeIntegralInRange(0, 11);
    // ORBITRA_FUZZ_TRACE=1 shows the program of an input (run the target on that one file).
    if (std::getenv("ORBITRA_FUZZ_TRACE")) std::fprintf(stderr, "op %d [%s] %s\n", op, section.c_str(), key.c_str());
    switch (op) {
      case 0:
        (void)ini->ReadString(section, key, "d");
        break;
      case 1:
        (void)ini->ReadInteger(section, key, 7);
        break;
      case 2:
        (void)ini->ReadBool(section, key, true);
        break;
      case 3: {
        StringList list;
        ini->ReadList(section, list, "");
        if (list.size() > static_cast<size_t>(TBigIniFile::MaxListItems)) std::abort();
        break;
      }
      case 4: {
        const std::string v = value(in);
        ini->WriteString(section, key, v);
        if (ini->ReadString(section, key, "\x01") != v) std::abort();
        break;
      }
      case 5: {
        const int32_t v = in.ConsumeIntegral<int32_t>();
        ini->WriteInteger(section, key, v);
        if (ini->ReadInteger(section, key, v == 0 ? 1 : 0) != v) std::abort();
        break;
      }
      case 6: {
        const bool v = in.ConsumeBool();
        ini->WriteBool(section, key, v);
        if (ini->ReadBool(section, key, !v) != v) std::abort();
        break;
      }
      case 7:
        ini->EraseSection(section);
        for (const char* k : Keys)
          if (ini->ReadString(section, k, "\x01") != "\x01") std::abort();
        break;
      case 8:
        flushAndCompare();
        break;
      case 9:
        // Close flushes, then a new instance loads what was written.
        ini->Close();
        ini = std::make_unique<TBigIniFile>(file);
        stale = false;
        break;
      case 10: {
        // Someone else changes the file meanwhile; the next flush must merge, not lose, both.
        if (!other) other = std::make_unique<TBigIniFile>(file);
        other->WriteString(section, key, value(in));
        if (in.ConsumeBool()) other->EraseSection(in.PickValueInArray(Sections));
        other->UpdateFile();
        stale = true;
        break;
      }
      case 11:
        ini->WriteString(section, "", "");  // an empty key erases, or flushes when all are empty
        break;
    }
  }
  flushAndCompare();
  return 0;
}
