#include "shell/GameText.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace orbitra {

QString displayText(const std::string& bytes) {
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  bool ascii = true;
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  // Most of the game's text is plain ASCII: no decoder needed.
  if (!ascii) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(view);
    if (!utf8.hasError()) return text;
  }
  return QString::fromLatin1(view);
}

}  // namespace orbitra
