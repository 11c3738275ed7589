#pragma once
// Text from the game's files and from downloads is bytes. For display it is read as UTF-8 when it
// is valid UTF-8, else as Latin-1, so no byte is lost or shown as a replacement character.

#include <QString>

#include <string>

namespace orbitra {

QString displayText(const std::string& bytes);

}  // namespace orbitra
